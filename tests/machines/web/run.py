"""Runs one module of browser tests for ctest: exit 0 when all pass, 1 when any fails, and 77
(ctest's skip code) when the module needs the web build and it was not built."""

import sys
import unittest

import intro_page

SKIPPED = 77


def main(module, needs_site):
    if needs_site and intro_page.site_folder() is None:
        print("skipped: the web version is not built (./web.sh --build-only makes build-web/site)")
        return SKIPPED
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], "--needs-site" in sys.argv[2:]))
