#!/usr/bin/env python3
"""Explorer's entries of Tavelin in Wine's registry, read with Wine's own reg.exe.

  registry_check.py WINE present HIVE FOLDER [VERB]  every entry there, for the programs in
                                                     FOLDER (a Windows path); VERB: the menu's
                                                     text, if it is to be checked
  registry_check.py WINE absent HIVE                 none of Tavelin's keys there
  registry_check.py WINE snapshot HIVE FILE          the keys Tavelin writes into, kept in FILE
  registry_check.py WINE same HIVE FILE [KEPT...]    those keys as FILE has them, but KEPT:
                                                     KEY|NAME=VALUE, a value of another program
                                                     left in a key of Tavelin's (and the keys
                                                     above it, empty)
  registry_check.py WINE path HIVE FILE FOLDER       PATH is FILE's with ";FOLDER" at its end
                                                     (FOLDER "-": PATH is FILE's)

HIVE is HKCU or HKLM. A failed check prints FAILED and ends with status 1.
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HIVES = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}
CLASSES = "Software\\Classes"
APP_PATHS = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths"
RECORD = "Software\\Tavelin"
ENVIRONMENT = {"HKCU": "Environment",
               "HKLM": "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"}


def fail(message):
    print(f"FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def extensions():
    """The formats' extensions, from the one list of them."""
    with open(os.path.join(ROOT, "formats", "tag_formats.txt"), encoding="utf-8") as listing:
        return [line.split()[0] for line in listing
                if line.strip() and not line.startswith("#")]


def decode_hex(kind, text):
    data = bytes(int(byte, 16) for byte in text.replace("\\", "").replace(" ", "").split(",")
                 if byte)
    if kind in ("2", "1"):
        return data.decode("utf-16-le").rstrip("\0")
    if kind == "7":
        return data.decode("utf-16-le").rstrip("\0").split("\0")
    return data.hex()


def parse_string(text):
    """A quoted .reg string at the start of text: its value and what follows it."""
    assert text[0] == '"'
    value, i = [], 1
    while text[i] != '"':
        if text[i] == "\\":
            i += 1
        value.append(text[i])
        i += 1
    return "".join(value), text[i + 1:]


def export(wine, hive, key):
    """{key: {name: (type, value)}} of key and everything below it; {} where it is not there.
    Names and keys are lower-cased, as Windows compares them."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "export.reg")
        done = subprocess.run([wine, "reg", "export", f"{HIVES[hive]}\\{key}", path, "/y"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            return {}
        with open(path, "rb") as exported:
            text = exported.read().decode("utf-16")
    keys, current, pending = {}, None, ""
    for line in text.splitlines():
        if pending:
            line, pending = pending + line.strip(), ""
        if line.endswith("\\") and "=hex" in line:
            pending = line[:-1]
            continue
        if line.startswith("["):
            current = line[1:-1].split("\\", 1)[1].lower()
            keys[current] = {}
        elif line.startswith('"') or line.startswith("@="):
            if line.startswith("@="):
                name, rest = "", line[1:]
            else:
                name, rest = parse_string(line)
            rest = rest[1:]
            if rest.startswith('"'):
                value = ("sz", parse_string(rest)[0])
            elif rest.startswith("hex("):
                kind, data = rest[4:].split("):", 1)
                value = ({"2": "expand_sz", "7": "multi_sz"}.get(kind, f"hex{kind}"),
                         decode_hex(kind, data))
            else:
                value = ("other", rest)
            keys[current][name.lower()] = value
    return keys


def watched(hive):
    """The keys Tavelin writes into."""
    return [CLASSES, APP_PATHS, RECORD, ENVIRONMENT[hive]]


def expected(folder, verb):
    """{key: {name: value}} that Tavelin is to write for the programs in folder."""
    window = f"{folder}\\tavelin.exe"
    command = f'"{window}" "%1"'
    entries = {}

    def add_verb(key, shift):
        entries[key] = {"muiverb": verb, "icon": f"{window},0", "multiselectmodel": "Player"}
        if shift:
            entries[key]["extended"] = ""
        entries[key + "\\command"] = {"": command}

    for extension in extensions():
        add_verb(f"{CLASSES}\\SystemFileAssociations\\{extension}\\shell\\Tavelin", False)
    add_verb(f"{CLASSES}\\Directory\\shell\\Tavelin", False)
    add_verb(f"{CLASSES}\\*\\shell\\Tavelin", True)
    application = f"{CLASSES}\\Applications\\tavelin.exe"
    entries[application] = {"friendlyappname": "Tavelin"}
    entries[application + "\\shell\\open\\command"] = {"": command}
    entries[application + "\\SupportedTypes"] = {extension: "" for extension in extensions()}
    for program in ("tavelin.exe", "tavelin-cli.exe"):
        entries[f"{APP_PATHS}\\{program}"] = {"": f"{folder}\\{program}", "path": folder}
    return entries


def present(wine, hive, folder, verb):
    keys = {}
    for key in (CLASSES, APP_PATHS):
        keys.update(export(wine, hive, key))
    for key, values in expected(folder, verb).items():
        found = keys.get(key.lower())
        if found is None:
            fail(f"no key {hive}\\{key}")
        for name, value in values.items():
            if name == "muiverb" and verb is None:
                if not found.get(name, ("", ""))[1]:
                    fail(f"{hive}\\{key} has no menu text")
                continue
            if found.get(name) != ("sz", value):
                fail(f"{hive}\\{key}: {name or '(default)'} is {found.get(name)}, not {value!r}")
    print(f"{hive}: {len(expected(folder, verb))} keys of Tavelin's for {folder}")


def absent(wine, hive):
    keys = {}
    for key in (CLASSES, APP_PATHS, RECORD):
        keys.update(export(wine, hive, key))
    for key in expected("", "") | {RECORD: {}}:
        if key.lower() in keys:
            fail(f"{hive}\\{key} is still there: {keys[key.lower()]}")
    print(f"{hive}: none of Tavelin's keys")


def snapshot(wine, hive, file):
    with open(file, "w", encoding="utf-8") as kept:
        json.dump({key: export(wine, hive, key) for key in watched(hive)}, kept)


def same(wine, hive, file, kept_values):
    with open(file, encoding="utf-8") as kept:
        before = {key: {k: {n: tuple(v) for n, v in values.items()} for k, values in keys.items()}
                  for key, keys in json.load(kept).items()}
    left = {}
    for kept_value in kept_values:
        key, value = kept_value.split("|", 1)
        name, data = value.split("=", 1)
        left.setdefault(key.lower(), {})[name.lower()] = ("sz", data)
    for key in watched(hive):
        after = export(wine, hive, key)
        wanted = dict(before[key])
        for left_key, values in left.items():
            if not left_key.startswith(key.lower() + "\\"):
                continue
            wanted[left_key] = {**wanted.get(left_key, {}), **values}
            # The keys above it stay, empty where they were not there before.
            above = left_key
            while len(above) > len(key):
                above = above.rsplit("\\", 1)[0]
                wanted.setdefault(above, {})
        if wanted.keys() != after.keys():
            extra = sorted(after.keys() - wanted.keys())
            missing = sorted(wanted.keys() - after.keys())
            fail(f"{hive}\\{key}: keys left {extra[:5]}, keys gone {missing[:5]}")
        for name in wanted:
            if wanted[name] != after[name]:
                fail(f"{hive}\\{name}: {after[name]}, not {wanted[name]}")
    print(f"{hive}: the registry as it was" +
          (f", but for {len(kept_values)} value(s) of others" if kept_values else ""))


def path(wine, hive, file, folder):
    with open(file, encoding="utf-8") as kept:
        before = json.load(kept)[ENVIRONMENT[hive]][ENVIRONMENT[hive].lower()].get("path")
    before = tuple(before) if before is not None else None
    after = export(wine, hive, ENVIRONMENT[hive]).get(ENVIRONMENT[hive].lower(), {}).get("path")
    if folder == "-":
        if after != before:
            fail(f"{hive} PATH is {after}, not {before}")
        print(f"{hive}: PATH as it was")
        return
    wanted = ("expand_sz", folder) if before is None else (before[0], before[1] + ";" + folder)
    if after != wanted:
        fail(f"{hive} PATH is {after}, not {wanted}")
    print(f"{hive}: PATH ends in {folder}, once, as {wanted[0]}")


def main():
    wine, command, hive, *rest = sys.argv[1:]
    if command == "present":
        present(wine, hive, rest[0], rest[1] if len(rest) > 1 else None)
    elif command == "absent":
        absent(wine, hive)
    elif command == "snapshot":
        snapshot(wine, hive, rest[0])
    elif command == "same":
        same(wine, hive, rest[0], rest[1:])
    elif command == "path":
        path(wine, hive, rest[0], rest[1])
    else:
        fail(f"unknown command {command}")


if __name__ == "__main__":
    main()
