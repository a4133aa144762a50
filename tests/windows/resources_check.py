#!/usr/bin/env python3
"""The resources of both Windows programs, read from the built .exe files with icoutils'
wrestool: the version (what Explorer's Details tab and Task Manager show) in English and
Korean, from the CMake project's version and LICENSE; Tavelin's icon first, image for image
res/tavelin.ico; and the manifests: tavelin-cli.exe's own, tavelin.exe's from wxWidgets.

  tests/windows/resources_check.py SOURCE_ROOT TAVELIN.EXE TAVELIN-CLI.EXE
"""
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message, file=sys.stderr)


def resource(program, kind, name=None):
    command = ["wrestool", "-x", "--raw", "--type=" + str(kind)]
    if name is not None:
        command.append("--name=" + str(name))
    return subprocess.run(command + [program], check=True, capture_output=True).stdout


def version_nodes(data, offset=0):
    """One node of a VS_VERSIONINFO tree: (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    position = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, counted in characters with its terminator
        value = data[position:position + 2 * value_length].decode("utf-16-le").rstrip("\0")
        position += 2 * value_length
    else:
        value = data[position:position + value_length]
        position += value_length
    children = []
    position = (position + 3) & ~3
    while position < end:
        child, child_end = version_nodes(data, position)
        children.append(child)
        position = (child_end + 3) & ~3
    return (key, value, children), end


def check_version(program, version, copyright_line, descriptions):
    name = os.path.basename(program)
    data = resource(program, 16)
    if not data:
        fail(f"{name} has no version resource")
        return
    (key, fixed, children), _ = version_nodes(data)
    if key != "VS_VERSION_INFO":
        fail(f"{name}: the version resource is {key!r}")
        return
    numbers = [int(part) for part in version.split(".")] + [0, 0, 0]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    expected_ms = numbers[0] << 16 | numbers[1]
    expected_ls = numbers[2] << 16 | numbers[3]
    if signature != 0xFEEF04BD or (file_ms, file_ls, product_ms, product_ls) != (
            expected_ms, expected_ls, expected_ms, expected_ls):
        fail(f"{name}: the fixed version is not {version}")
    tables = {}
    translations = b""
    for child_key, _, grandchildren in children:
        if child_key == "StringFileInfo":
            for table_key, _, strings in grandchildren:
                tables[table_key.lower()] = {k: v for k, v, _ in strings}
        elif child_key == "VarFileInfo":
            translations = b"".join(v for k, v, _ in grandchildren if k == "Translation")
    pairs = {struct.unpack_from("<HH", translations, i) for i in range(0, len(translations), 4)}
    for language, table_key in ((0x0409, "040904b0"), (0x0412, "041204b0")):
        if (language, 1200) not in pairs:
            fail(f"{name}: the version names no translation {language:04x}")
        strings = tables.get(table_key)
        if strings is None:
            fail(f"{name}: no version strings {table_key}")
            continue
        expected = {
            "ProductName": "Tavelin",
            "ProductVersion": version,
            "FileVersion": version,
            "CompanyName": "Tavelin developers",
            "LegalCopyright": copyright_line,
            "FileDescription": descriptions[table_key],
            "OriginalFilename": name,
            "InternalName": name,
        }
        for field, value in expected.items():
            if strings.get(field) != value:
                fail(f"{name} ({table_key}): {field} is {strings.get(field)!r}, not {value!r}")


def icon_images(data, group):
    """The images of an .ico file, or of a group icon's RT_ICON entries read by getter."""
    count = struct.unpack_from("<HHH", data)[2]
    images = []
    for index in range(count):
        if group is None:
            size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
            images.append(data[offset:offset + size])
        else:
            icon_id = struct.unpack_from("<H", data, 6 + 14 * index + 12)[0]
            images.append(group(icon_id))
    return images


def check_icon(program, ico):
    name = os.path.basename(program)
    listing = subprocess.run(["wrestool", "-l", program], check=True, capture_output=True,
                             text=True).stdout
    groups = re.findall(r"--type=14 --name=(\S+)", listing)
    # Explorer shows the first group in the resource directory.
    if not groups or groups[0] != "'TAVELIN'":
        fail(f"{name}: the first icon is {groups[:1]}, not Tavelin's")
        return
    group = resource(program, 14, "TAVELIN")
    ours = icon_images(group, lambda icon_id: resource(program, 3, icon_id))
    with open(ico, "rb") as file:
        theirs = icon_images(file.read(), None)
    if ours != theirs:
        fail(f"{name}: its icon is not res/tavelin.ico ({len(ours)} images, "
             f"{len(theirs)} there)")


def manifest(program):
    data = resource(program, 24, 1)
    if not data:
        return None
    return ElementTree.fromstring(data.decode("utf-8-sig"))


def texts(tree, local_name):
    return [element.text.strip() for element in tree.iter()
            if element.tag.rsplit("}", 1)[-1] == local_name and element.text]


def attributes(tree, local_name, attribute):
    return [element.get(attribute) for element in tree.iter()
            if element.tag.rsplit("}", 1)[-1] == local_name]


WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def check_manifests(window, cli):
    tree = manifest(cli)
    if tree is None:
        fail("tavelin-cli.exe has no manifest")
    else:
        if WINDOWS_10 not in attributes(tree, "supportedOS", "Id"):
            fail("tavelin-cli.exe's manifest does not name Windows 10 and 11")
        if texts(tree, "longPathAware") != ["true"]:
            fail("tavelin-cli.exe's manifest is not long-path aware")
        if attributes(tree, "requestedExecutionLevel", "level") != ["asInvoker"]:
            fail("tavelin-cli.exe's manifest asks for another level than the user's")
        if texts(tree, "activeCodePage"):
            fail("tavelin-cli.exe's manifest sets a code page")
    tree = manifest(window)
    if tree is None:
        fail("tavelin.exe has no manifest")
        return
    if "Microsoft.Windows.Common-Controls" not in attributes(tree, "assemblyIdentity", "name"):
        fail("tavelin.exe's manifest lost the common controls of the running Windows")
    if not any(text.startswith("PerMonitorV2") for text in texts(tree, "dpiAwareness")):
        fail("tavelin.exe's manifest lost its sharp text at every screen's scale")
    if WINDOWS_10 not in attributes(tree, "supportedOS", "Id"):
        fail("tavelin.exe's manifest does not name Windows 10 and 11")


def main():
    root, window, cli = sys.argv[1:4]
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as file:
        version = re.search(r"^project\(Tavelin VERSION ([0-9.]+)", file.read(), re.M).group(1)
    with open(os.path.join(root, "LICENSE"), encoding="utf-8") as file:
        copyright_line = next(line.strip() for line in file if line.startswith("Copyright"))
    ico = os.path.join(root, "res", "tavelin.ico")
    check_version(window, version, copyright_line,
                  {"040904b0": "Tavelin", "041204b0": "Tavelin"})
    check_version(cli, version, copyright_line,
                  {"040904b0": "Tavelin command line", "041204b0": "Tavelin 명령줄"})
    for program in (window, cli):
        check_icon(program, ico)
    check_manifests(window, cli)
    if failures:
        sys.exit(1)
    print(f"tavelin.exe, tavelin-cli.exe: version {version} in English and Korean, "
          "Tavelin's icon, their manifests")


if __name__ == "__main__":
    main()
