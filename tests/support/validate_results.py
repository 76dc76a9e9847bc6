#!/usr/bin/python3
"""Checks a results file (JSON Lines) against the JSON Schema of one of its lines.

Usage: validate_results.py SCHEMA RESULTS. Prints one problem a line and exits 1 when the file
is not UTF-8, a line does not end in LF, is not JSON or does not match the schema; silent and
0 when every line is valid.
"""
import json
import sys

import jsonschema


def main(schema_path, results_path):
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    with open(results_path, "rb") as results_file:
        data = results_file.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        print(f"not UTF-8: {error}")
        return 1
    problems = []
    if text and not text.endswith("\n"):
        problems.append("the last line has no line end")
    for number, line in enumerate(text.splitlines(), start=1):
        try:
            value = json.loads(line)
        except json.JSONDecodeError as error:
            problems.append(f"line {number}: not JSON: {error}")
            continue
        for error in validator.iter_errors(value):
            problems.append(f"line {number}: {error.message}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
