"""The build folders CTest hands every end-to-end test script:
    python3 test_x.py --host-dir DIR --dos-dir DIR --tests-dir DIR
(the Linux programs, the DOS programs, the test programs)."""

import argparse
import sys


def parse_dirs():
    """Reads the three folders and leaves the other arguments to unittest."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--host-dir", default="")
    parser.add_argument("--dos-dir", default="")
    parser.add_argument("--tests-dir", default="")
    args, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return args
