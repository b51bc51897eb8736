#!/usr/bin/env python3
"""A parameter study of one example: variants over a sweep of borehole depth
and borehole spacing, made with quorvanel-cli --apply, checked with one
--check call, and two of them compared with --diff. Standard library only.

    python3 study.py [--cli quorvanel-cli] [--variants 1000] [--out study-out]

The spacings go to the columns of the sweep: one copy of the example per
spacing, set by --apply. Each of them is then copied to every row, and the
depths go to the rows, one --apply call per depth over all the files of its
row; a new depth keeps the spacing, as in the window. So 1,000 variants take
65 calls, and each file is written once."""
import argparse
import concurrent.futures
import json
import math
import os
import pathlib
import shutil
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
DEPTHS = (60.0, 150.0)   # m
SPACINGS = (2.5, 5.0)    # m


def run(cli, arguments, folder, codes=(0,)):
    result = subprocess.run([cli, *arguments], cwd=folder, capture_output=True, text=True)
    if result.returncode not in codes:
        sys.exit(f"quorvanel-cli {' '.join(arguments[:3])} ... exited {result.returncode}:\n{result.stderr}")
    return result


def sweep(count, low, high):
    return [round(low + (high - low) * i / max(count - 1, 1), 3) for i in range(count)]


def document(folder, name, values):
    """A part of the --print --json document: only the values it holds are set."""
    path = folder / name
    path.write_text(json.dumps({
        "format": "quorvanel-parameters",
        "version": 2,
        "parameters": {key: {"value": value} for key, value in values.items()},
    }))
    return path.name


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default=shutil.which("quorvanel-cli") or "quorvanel-cli",
                        help="the quorvanel-cli program")
    parser.add_argument("--example", default=str(HERE.parent / "specified-2layers.dat"))
    parser.add_argument("--variants", type=int, default=1000)
    parser.add_argument("--out", default="study-out", help="the folder for the variants, made new")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()
    cli = str(pathlib.Path(options.cli).resolve()) if os.sep in options.cli else options.cli

    # The sweep: as many spacings as the largest divisor of the count up to its root.
    columns = max(d for d in range(1, math.isqrt(options.variants) + 1) if options.variants % d == 0)
    rows = options.variants // columns
    depths = sweep(rows, *DEPTHS)
    spacings = sweep(columns, *SPACINGS)

    start = time.perf_counter()
    out = pathlib.Path(options.out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    names = [[f"v{row:03d}-{column:03d}.dat" for column in range(columns)] for row in range(rows)]
    bases = [f"spacing-{column:03d}.dat" for column in range(columns)]
    for base in bases:
        shutil.copyfile(options.example, out / base)

    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        list(pool.map(lambda column: run(cli, [
            "--apply", document(out, f"spacing-{column:03d}.json", {"BoreSpace": spacings[column]}),
            bases[column]], out), range(columns)))
        for line in names:
            for column, name in enumerate(line):
                shutil.copyfile(out / bases[column], out / name)
        list(pool.map(lambda row: run(cli, [
            "--apply", document(out, f"depth-{row:03d}.json", {"BoreDepth": depths[row]}),
            *names[row]], out), range(rows)))
    made = time.perf_counter()

    every = [name for line in names for name in line]
    run(cli, ["--check", *every], out)
    checked = time.perf_counter()

    # What each variant holds: one call for all of them.
    printed = json.loads(run(cli, ["--print", "--json", *every], out).stdout)
    for index, values in enumerate(printed):
        row, column = divmod(index, columns)
        parameters = values["parameters"]
        assert parameters["BoreDepth"]["value"] == depths[row], values["file"]
        # The volume stands in ten characters, so the spacing it gives is close.
        assert math.isclose(parameters["BoreSpace"]["value"], spacings[column], rel_tol=1e-6), values["file"]

    first, last = names[0][0], names[-1][-1]
    diff = run(cli, ["--diff", first, last], out, codes=(1,))
    done = time.perf_counter()

    print(f"{options.variants} variants of {pathlib.Path(options.example).name}: "
          f"{rows} depths from {depths[0]} to {depths[-1]} m x {columns} spacings "
          f"from {spacings[0]} to {spacings[-1]} m, in {out}")
    print(f"made by --apply in {made - start:.2f} s ({rows + columns} calls, {options.jobs} at a time), "
          f"checked by one --check in {checked - made:.2f} s, {done - start:.2f} s in all")
    print(f"--diff {first} {last}:")
    print(diff.stdout, end="")


if __name__ == "__main__":
    main()
