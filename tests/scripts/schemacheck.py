#!/usr/bin/env python3
"""Validates every example's --print --json against --schema with an
independent validator, and checks that the schema refuses what the window's
fields refuse.
    schemacheck.py QUORVANEL_CLI EXAMPLES_FOLDER"""
import copy
import json
import pathlib
import subprocess
import sys

import jsonschema


def run(cli, *arguments):
    return json.loads(subprocess.run([cli, *arguments], check=True, capture_output=True).stdout)


def main():
    cli, examples = sys.argv[1], pathlib.Path(sys.argv[2])
    schema = run(cli, "--schema")
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    files = sorted(examples.glob("*.dat"))
    assert files, "no examples"
    for file in files:
        validator.validate(run(cli, "--print", "--json", str(file)))
    documents = run(cli, "--print", "--json", *map(str, files))
    assert len(documents) == len(files)

    parameters = schema["properties"]["parameters"]["properties"]
    depth = parameters["BoreDepth"]
    assert depth["description"] == "Borehole Depth", depth
    assert depth["unit"] == "m", depth
    assert depth["properties"]["value"] == {"type": "number", "minimum": 0, "maximum": 99999}, depth
    assert depth["modeKinds"] == ["resistance", "u-tube", "concentric", "file-resistance"], depth
    assert parameters["OutRadUTube"]["modeKinds"] == ["u-tube"]
    assert parameters["NumBore"]["properties"]["value"] == {"type": "integer", "minimum": 1, "maximum": 32767}
    assert sorted(parameters["CircSwitch"]["properties"]["value"]["enum"]) == [-1, 1]

    # What a field refuses, the schema refuses.
    good = documents[0]
    for name, value in [("BoreDepth", -1), ("NumBore", 1.5), ("CircSwitch", 0), ("InsulInd", 3),
                        ("NumSimYr", 101), ("BoreDepth", "100")]:
        bad = copy.deepcopy(good)
        bad["parameters"][name]["value"] = value
        assert not validator.is_valid(bad), (name, value)
    bad = copy.deepcopy(good)
    bad["parameters"]["BoreDept"] = {"value": 1}
    assert not validator.is_valid(bad)
    bad = copy.deepcopy(good)
    bad["version"] = 1
    assert not validator.is_valid(bad)
    print(f"{len(files)} examples valid against the schema")


if __name__ == "__main__":
    main()
