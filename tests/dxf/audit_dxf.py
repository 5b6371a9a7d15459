#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and runs its audit.  Prints one line per file: the file, the number
of audit errors and fixes, then every error and fix found.  Exits 0 when no
file had an error, 1 when one had, 2 when a file could not be read."""
import sys

import ezdxf
from ezdxf import recover

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def main(paths):
    status = 0
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as exc:  # noqa: BLE001 - any read failure is reported
            print(f"{path}: cannot read: {exc}")
            status = 2
            continue
        auditor = doc.audit()
        print(f"{path}: errors={len(auditor.errors)} fixes={len(auditor.fixes)} "
              f"entities={len(doc.modelspace())} encoding={doc.encoding}")
        for err in auditor.errors:
            print(f"  error {err.code}: {err.message}")
        for fix in auditor.fixes:
            print(f"  fix {fix.code}: {fix.message}")
        if auditor.has_errors and status == 0:
            status = 1
        # The tolerant reader must agree that nothing needed recovering.
        _, rec = recover.readfile(path)
        if rec.has_errors:
            print(f"  recover: {len(rec.errors)} errors")
            status = max(status, 1)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
