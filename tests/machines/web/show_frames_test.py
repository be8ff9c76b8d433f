"""Holding the page's scanouts against the virtual machine's: the searches the show test uses."""

import unittest

import show_frames


class ShowFramesTest(unittest.TestCase):
    def test_finds_pictures_in_order_and_runs_whole(self):
        web = list("abcbd")
        cases = [
            (show_frames.find_in_order, list("bb"), [1, 3]),
            (show_frames.find_in_order, list("ba"), None),  # out of order
            (show_frames.find_run, list("cbd"), 2),
            (show_frames.find_run, list("bd"), 3),
            (show_frames.find_run, list("bcd"), None),  # a picture missing between
            (show_frames.find_run, list("abcbdx"), None),  # one more than was shown
        ]
        for find, needles, expected in cases:
            self.assertEqual(find(web, needles), expected, (find.__name__, needles))

    def test_chooses_held_moments_and_the_inner_pictures_of_long_steps(self):
        # Step 1: "a" held 9 retraces, then "b"; step 2: "c" once, "d" held 8; step 3: ten
        # pictures of eight retraces each.
        hashes = list("a" * 9 + "b" + "c" + "d" * 8 + "e")
        hashes += [str(k) for k in range(10) for _ in range(8)]
        scanouts = list(enumerate(hashes))
        steps = [[1, 0], [2, 10], [3, 20], [4, 100]]
        self.assertEqual(
            show_frames.moments(steps, scanouts), [(1, "a", 0), (2, "d", 11), (3, "0", 20)]
        )
        self.assertEqual(
            show_frames.stretches(steps, scanouts),
            [(3, [str(k) for k in range(3, 7)], list(range(44, 76, 8)))],
        )

    def test_finds_pictures_the_virtual_machine_never_shows_and_the_order(self):
        native = list(enumerate("abcab"))
        cases = [
            ("aabbc", [], True),
            ("abxc", [(2, "x")], True),  # one foreign picture, the rest in order
            ("acab", [], True),  # a picture skipped
            ("acb", [], True),
            ("cba", [], False),
        ]
        for web, foreign, ordered in cases:
            scanouts = list(enumerate(web))
            self.assertEqual(show_frames.foreign_pictures(scanouts, native), foreign, web)
            self.assertEqual(show_frames.in_native_order(scanouts, native), ordered, web)

    def test_tells_where_pictures_part_and_which_retraces_lack_a_scanout(self):
        web = list("abcxe")
        self.assertEqual(show_frames.first_difference(web, list("bcde")), (2, "x"))
        self.assertEqual(show_frames.first_difference(web, list("xef")), (2, None))
        self.assertIsNone(show_frames.first_difference(web, list("q")))
        self.assertEqual(show_frames.missing_retraces([7, 22, 23, 25]), [(8, 21), (24, 24)])


if __name__ == "__main__":
    unittest.main()
