"""Clipboard owners that misbehave, and content too large or malformed: the
program keeps working, answers its menu accelerators, and loses nothing it
recorded before."""

import os
import select
import time

from quillory_e2e import (SLOWDOWN, QuilloryTest, cpu_seconds, get_clipboard, main, make_file_list, make_png,
                          set_clipboard, start_helper, start_owner, uri_list, wait_until, settle)


class Hostile(QuilloryTest):
    def setUp(self):
        super().setUp()
        self.q.start()
        set_clipboard("recorded before")
        self.q.wait_label("You currently have 1 items of text saved from the clipboard")
        self.owners = []

    def owner(self, *offers, **options):
        owner = start_owner(*offers, **options)
        self.addCleanup(owner.kill)
        return owner

    def assert_still_working(self, texts=1, images=0, files=0):
        self.assertEqual(self.q.process.poll(), None, "the program ended")
        self.assertTrue(self.q.answers_accelerator(1.0), "no answer to Ctrl+T within 1 s")
        self.assertGreaterEqual(self.q.count("Text"), texts)
        self.assertGreaterEqual(self.q.count("Images"), images)
        self.assertGreaterEqual(self.q.count("Files"), files)

    def assert_records_next_change(self, texts):
        set_clipboard("a change afterwards %d" % texts)
        self.q.wait_label("You currently have %d items of text saved from the clipboard" % texts, timeout=2)

    def test_owner_that_never_answers(self):
        self.owner("UTF8_STRING=text:never", never_answer=True)
        settle(0.3)
        self.assert_still_working()
        self.assert_records_next_change(2)

    def test_owner_that_dies_during_a_large_transfer(self):
        path = os.path.join(self.q.dir, "large.txt")
        with open(path, "w") as f:
            f.write("x" * 3000000)
        self.owner("UTF8_STRING=file:" + path, die_mid_incr=True)
        settle(0.5)
        self.assert_still_working()
        self.assert_records_next_change(2)

    def test_fifty_megabytes_of_text(self):
        path = os.path.join(self.q.dir, "big.txt")
        with open(path, "wb") as f:
            f.write(b"0123456789abcdef" * (50 * 1024 * 1024 // 16))
        self.owner("UTF8_STRING=file:" + path)
        self.q.wait_label("You currently have 2 items of text saved from the clipboard", timeout=60)
        self.assert_still_working(texts=2)
        self.q.press("Next >>")
        self.q.press("Next >>")
        self.q.wait_label("Currently viewing #2")
        self.assert_still_working(texts=2)

    def test_huge_image_and_bytes_that_are_no_image(self):
        junk = os.path.join(self.q.dir, "junk.png")
        with open(junk, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + os.urandom(5000))
        owner = self.owner("image/png=file:" + junk)
        settle(0.5)
        self.assertEqual(self.q.count("Images"), 0)
        owner.kill()

        huge = make_png(os.path.join(self.q.dir, "huge.png"), 8000, 8000, "gradient:navy-gold")
        self.owner("image/png=file:" + huge)
        wait_until(lambda: self.q.count("Images") == 1, timeout=60, what="the 8000 x 8000 image")
        self.assert_still_working(images=1)

    def test_ten_thousand_files(self):
        listing = make_file_list(os.path.join(self.q.dir, "many"), 10000)
        label = self.q.find("label", prefix="You currently", root=self.q.page("Files"))
        self.owner("text/uri-list=file:" + listing)
        # The window answers all along while the copies are made: records that
        # arrive faster than it takes them must not keep it from its events.
        longest, end = 0.0, time.monotonic() + 120 * SLOWDOWN
        while not label.name.startswith("You currently have 10000 ") and time.monotonic() < end:
            start = time.monotonic()
            label.name
            longest = max(longest, time.monotonic() - start)
        self.assertEqual(self.q.count("Files"), 10000)
        self.assertLess(longest, 0.25 * SLOWDOWN, "the window kept from answering while records arrived")
        self.assertEqual(open(os.path.join(self.q.copied_files, "10000", "file 09999.txt")).read(), "content 9999")
        self.assert_still_working(files=10000)

    def test_odd_entries_in_file_lists(self):
        q = self.q
        fifo = os.path.join(q.dir, "fifo")
        os.mkfifo(fifo)
        folder = os.path.join(q.dir, "a folder")
        os.makedirs(folder)
        unreadable = os.path.join(q.dir, "unreadable")
        with open(unreadable, "w") as f:
            f.write("private")
        os.chmod(unreadable, 0)

        # Not lists of local files: nothing is recorded as files.
        for listing in ["https://example.org/\r\n", "file:///tmp/a%zz\r\n", "mailto:someone@example.org\r\n",
                        uri_list([fifo]) + "http://example.org/\r\n"]:
            owner = self.owner("text/uri-list=text:" + listing)
            settle(0.3)
            owner.kill()
        self.assertEqual(q.count("Files"), 0)

        odd = [fifo, "/dev/zero", "/dev/null", folder, os.path.join(q.dir, "vanished"), unreadable]
        self.owner("text/uri-list=text:" + uri_list(odd))
        wait_until(lambda: q.count("Files") == len(odd), timeout=5, what="a record per entry")
        self.assert_still_working(files=len(odd))
        self.assertFalse(os.path.exists(os.path.join(q.copied_files, "2", "zero")))

    def test_a_burst_of_a_thousand_changes(self):
        owner = self.owner("UTF8_STRING=text:burst ", sequence=1000, rate=0)
        self.assertEqual(owner.stdout.readline().strip(), b"done")
        self.assert_still_working()
        # The last one, held, is recorded whatever happened to those before it.
        wait_until(lambda: self.q.count("Text") >= 2, timeout=5, what="the burst's records")
        settle(2.5)  # a flood's last records are shown within that
        self.q.press("Next >>")
        last = self.q.count("Text")
        for _ in range(last):
            self.q.press("Next >>")
        self.assertEqual(self.q.text_of(self.q.text_boxes()[0]), "burst 999")

    def test_two_owners_that_take_the_clipboard_back_from_each_other(self):
        # Each takes the clipboard back the moment it loses it, for 3 s:
        # the program reads along, stays cheap and answering, never joins
        # in, and once the last of them exits, its copy stays on offer.
        fight = 3.0
        before = self.q.count("Text")
        cpu_before, start = cpu_seconds(self.q.process.pid), time.monotonic()
        first = start_helper("clip_owner.py", "--take-back", str(fight), "UTF8_STRING=text:first fighter")
        second = start_helper("clip_owner.py", "--take-back", str(fight), "UTF8_STRING=text:second fighter")
        for fighter in (first, second):
            self.addCleanup(fighter.kill)
        slowest = 0.0
        while time.monotonic() - start < fight:
            asked = time.monotonic()
            self.q.label("You currently")
            slowest = max(slowest, time.monotonic() - asked)
            time.sleep(0.1)
        used = (cpu_seconds(self.q.process.pid) - cpu_before) / (time.monotonic() - start)
        took_back = sum(int(f.stdout.readline().split()[2]) for f in (first, second))
        print("%d owner changes in %.0f s: %d records, %.1f%% of a core, slowest answer %.0f ms" % (
            took_back, fight, self.q.count("Text") - before, 100 * used, 1000 * slowest))
        self.assertGreater(took_back, 20)
        self.assertLess(used, 0.2 * SLOWDOWN)
        self.assertLess(slowest, 0.25 * SLOWDOWN)
        # The fight over, one of them holds the clipboard (the other may
        # still be on its way out); the holder exits.
        text = get_clipboard("UTF8_STRING")
        holder = first if text == b"first fighter" else second
        holder.kill()
        holder.wait()
        wait_until(lambda: get_clipboard("UTF8_STRING", timeout=0.5 * SLOWDOWN) == text, timeout=2,
                   what="the last fighter's copy after it")
        self.assert_records_next_change(self.q.count("Text") + 1)

    def test_password_managers_secrets_are_never_kept(self):
        # The mark as owners write it: with a line end, a NUL, in capitals.
        nul = os.path.join(self.q.dir, "mark")
        with open(nul, "wb") as f:
            f.write(b"secret\x00")
        for mark in ["text:secret", "text:secret\n", "text:Secret", "file:" + nul]:
            owner = self.owner("UTF8_STRING=text:hunter2-secret", "x-kde-passwordManagerHint=" + mark)
            settle(0.4)
            self.assertEqual(self.q.count("Text"), 1, mark)
            owner.kill()
            owner.wait()
        self.assert_records_next_change(2)
        self.q.key("ctrl+s")
        wait_until(lambda: os.path.isdir(os.path.join(self.q.dir, "manual-save")), what="the save")
        settle(0.5)
        for root, _, names in os.walk(self.q.dir):
            for name in names:
                if name.endswith(".txt"):
                    with open(os.path.join(root, name), "rb") as f:
                        self.assertNotIn(b"hunter2", f.read())

    def test_content_marked_as_not_secret_is_kept(self):
        self.owner("UTF8_STRING=text:plain note", "x-kde-passwordManagerHint=text:public")
        self.q.wait_label("You currently have 2 items of text saved from the clipboard")


    def peak_memory(self):
        with open("/proc/%d/status" % self.q.process.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024

    def bytes_taken(self, owner, timeout):
        """What the owner says the program took of its transfer before it
        stopped taking chunks."""
        ready, _, _ = select.select([owner.stdout], [], [], timeout * SLOWDOWN)
        self.assertTrue(ready, "the transfer did not end")
        line = owner.stdout.readline()
        self.assertTrue(line.startswith(b"sent "), line)
        return int(line.split()[1])

    def test_owner_that_sends_chunks_for_ever(self):
        # A text may be up to 512 MiB: the transfer is given up just past it,
        # holding memory near that, and the program goes on.
        limit = 512 << 20
        before = self.peak_memory()
        start = time.monotonic()
        owner = self.owner("UTF8_STRING=text:endless", endless_incr=True)
        taken = self.bytes_taken(owner, timeout=120)
        print("endless transfer: %d bytes taken, given up after %.1f s, peak memory %+d MB" %
              (taken, time.monotonic() - start - 1, (self.peak_memory() - before) >> 20))
        self.assertGreaterEqual(taken, limit - 400000)
        self.assertLessEqual(taken, limit + 400000)
        if SLOWDOWN == 1:  # AddressSanitizer keeps freed blocks aside, and would count them
            self.assertLess(self.peak_memory() - before, 1.6 * limit)
        self.assert_still_working()
        self.assert_records_next_change(2)

    def test_owner_that_claims_more_than_a_text_may_hold(self):
        owner = self.owner("UTF8_STRING=text:short", claim=int(2.5 * (1 << 30)))
        self.assertLessEqual(self.bytes_taken(owner, timeout=10), 200000)
        self.assert_still_working()
        self.assert_records_next_change(2)

    def test_owner_that_stalls_during_a_large_transfer(self):
        path = os.path.join(self.q.dir, "large.txt")
        with open(path, "w") as f:
            f.write("y" * 3000000)
        self.owner("UTF8_STRING=file:" + path, stall_mid_incr=True)
        settle(0.5)
        self.assert_still_working()
        self.assert_records_next_change(2)


if __name__ == "__main__":
    main()
