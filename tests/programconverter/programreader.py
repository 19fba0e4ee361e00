"""Reads program files field by field, MSB first, independently of the C++ bit code.

Shared by the checks of converted programs: the fields of a layout (from its data file or
from a probe's dump), the container of a version-1 program file, and the checks every
converted program must pass.
"""

import os
import struct
import subprocess
import tempfile
import zlib


class Field:
    def __init__(self, values, buffer_name, name):
        (self.buffer, self.param, self.offset, self.bits, self.signed, self.bias,
         self.min, self.max, self.default) = values
        self.buffer_name = buffer_name
        self.name = name

    def key(self):
        return (self.buffer_name, self.name)

    def read(self, data):
        """The field's value: its bits most significant first, sign-extended when signed."""
        raw = 0
        for n in range(self.offset, self.offset + self.bits):
            raw = raw << 1 | (data[n // 8] >> (7 - n % 8)) & 1
        if self.signed and raw >> (self.bits - 1) & 1:
            raw -= 1 << self.bits
        value = raw - self.bias
        # Stored in 32 bits with wrap-around, as the instrument does.
        value = (value + 2**31) % 2**32 - 2**31
        return value


def read_layout_file(path):
    """The fields of a layout's data file; a layout that shares another's buffers names them
    with a line "buffers OTHER", whose file lies beside it."""
    buffers = {}
    fields = []
    with open(path) as f:
        lines = f.read().splitlines()
    for line in lines:
        words = line.split("#")[0].split()
        if len(words) == 3 and words[0] == "buffer":
            buffers[int(words[1])] = words[2]
        elif len(words) == 2 and words[0] == "buffers":
            other = os.path.join(os.path.dirname(path), words[1] + ".layout")
            buffers.update({f.buffer: f.buffer_name for f in read_layout_file(other)})
        elif len(words) == 10:
            values = [int(w) for i, w in enumerate(words) if i != 2]
            fields.append((values, words[2]))
    return [Field(values, buffers[values[0]], name) for values, name in fields]


def read_dump(text):
    fields = []
    for line in text.splitlines():
        words = line.split()
        values = [int(w) for i, w in enumerate(words) if i not in (2, 3)]
        fields.append(Field(values, words[2], words[3]))
    return fields


def read_program(path):
    """Header fields (little-endian) and data of a version-1 program file."""
    with open(path, "rb") as f:
        content = f.read()
    magic, header_version, type_code, bank, location, category, version, crc = struct.unpack_from(
        "<4sI4sHHiII", content, 0)
    return {"magic": magic, "headerVersion": header_version, "type": type_code, "bank": bank,
            "location": location, "category": category, "version": version, "crc": crc,
            "reserved": content[28:44], "data": content[44:]}


def values(fields, data):
    return {field.key(): field.read(data) for field in fields}


class ConvertedPrograms:
    """Checks every program a probe converted. A test class mixes it in with unittest.TestCase
    and sets PROBE, LAYOUT_FILE (the target's), EXTENSION (the target's), FORMAT (the target's
    format number) and written(name), the fields a conversion may change. The probe's "layout"
    command dumps the target's descriptors; its "convert FOLDER" command saves the sources, the
    converted programs and a fresh target program "default", and lists one converted program a
    line: name, severity and, optionally, the source's file name."""

    PROBE = None
    LAYOUT_FILE = None
    EXTENSION = None
    FORMAT = None
    # The sources' extension, when the probe's listing does not name each source file.
    SOURCE_EXTENSION = None

    @classmethod
    def setUpClass(cls):
        cls.fields = read_dump(subprocess.run([cls.PROBE, "layout"], check=True, capture_output=True,
                                              text=True).stdout)
        cls.folder = tempfile.TemporaryDirectory()
        listing = subprocess.run([cls.PROBE, "convert", cls.folder.name], check=True, capture_output=True,
                                 text=True).stdout
        cls.sources = {}
        cls.severities = {}
        for line in listing.splitlines():
            words = line.split()
            cls.severities[words[0]] = int(words[1])
            cls.sources[words[0]] = words[2] if len(words) > 2 else None
        cls.default = read_program(os.path.join(cls.folder.name, "default." + cls.EXTENSION))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def converted(self):
        return [name for name, severity in self.severities.items() if severity <= 1]

    def program(self, name):
        return read_program(os.path.join(self.folder.name, name + "." + self.EXTENSION))

    def values(self, data):
        return values(self.fields, data)

    def expected_place(self, name, source):
        """Bank, location and category the converted program must have."""
        return source["bank"], source["location"], source["category"]

    def test_dump_matches_the_layout_file(self):
        def rows(fields):
            return sorted((f.buffer, f.param, f.buffer_name, f.name, f.offset, f.bits, f.signed, f.bias, f.min,
                           f.max, f.default) for f in fields)
        self.assertEqual(rows(self.fields), rows(read_layout_file(self.LAYOUT_FILE)))

    def test_most_programs_convert_and_failures_write_nothing(self):
        self.assertGreater(len(self.converted()), 30)
        for name, severity in self.severities.items():
            self.assertIn(severity, (0, 1, 2), name)
            exists = os.path.exists(os.path.join(self.folder.name, name + "." + self.EXTENSION))
            self.assertEqual(exists, severity <= 1, name)

    def test_containers(self):
        for name in self.converted():
            with self.subTest(name):
                program = self.program(name)
                source_file = self.sources.get(name) or name + "." + self.SOURCE_EXTENSION
                source = read_program(os.path.join(self.folder.name, source_file))
                self.assertEqual(program["magic"], b"MBIN")
                self.assertEqual(program["headerVersion"], 1)
                self.assertEqual(program["type"], self.EXTENSION.encode())
                self.assertEqual(program["version"], self.FORMAT)
                self.assertEqual((program["bank"], program["location"], program["category"]),
                                 self.expected_place(name, source))
                self.assertEqual(program["reserved"], bytes(16))
                self.assertEqual(program["crc"], zlib.crc32(program["data"]))
                self.assertEqual(len(program["data"]), len(self.default["data"]))
                self.assertEqual(program["data"][2:4], self.FORMAT.to_bytes(2, "big"))

    def test_every_field_within_its_range(self):
        for name in self.converted() + ["default"]:
            data = self.default["data"] if name == "default" else self.program(name)["data"]
            for field in self.fields:
                value = field.read(data)
                self.assertTrue(field.min <= value <= field.max,
                                "%s: %s %s = %d" % (name, field.buffer_name, field.name, value))

    def test_only_written_fields_change(self):
        defaults = self.values(self.default["data"])
        covered = set()
        for field in self.fields:
            covered.update(range(field.offset, field.offset + field.bits))
        for name in self.converted():
            data = self.program(name)["data"]
            written = self.written(name)
            changed = {key for key, value in self.values(data).items() if value != defaults[key]}
            unexpected = {key for key in changed if key[1] not in written.get(key[0], set())}
            self.assertEqual(unexpected, set(), name)
            # Bits of no field (length bytes, the format number, gaps) are the fresh program's.
            for n in range(len(data) * 8):
                if n not in covered:
                    self.assertEqual(data[n // 8] >> (7 - n % 8) & 1,
                                     self.default["data"][n // 8] >> (7 - n % 8) & 1, "%s bit %d" % (name, n))
