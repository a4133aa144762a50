#!/usr/bin/env python3
"""Exit status 0 when two Windows programs are the same bytes but for the two fields each
link writes anew: the PE header's time stamp and checksum.

  tests/windows/same_program.py A.exe B.exe
"""
import struct
import sys


def without_stamps(path):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        sys.exit(f"{path} is no Windows program")
    data[header + 8:header + 12] = bytes(4)  # TimeDateStamp
    data[header + 24 + 64:header + 24 + 68] = bytes(4)  # the optional header's CheckSum
    return bytes(data)


sys.exit(0 if without_stamps(sys.argv[1]) == without_stamps(sys.argv[2]) else 1)
