#!/usr/bin/env python3
"""Generates the C++ of the program layouts from their data files.

    gen_program_layouts.py OUTPUT_DIR LAYOUT_FILE...

Each LAYOUT_FILE (programconverter/definitions/<name>.layout) becomes
OUTPUT_DIR/programconverter/definitions/<name>.h and .cpp: the scoped enums of its buffers
and parameters, the name functions with their "Unknown_..." texts, the constant table of
its fields with the builder that sets them into a program image, and its header template
and definition. Nothing is read at run time.

A layout file holds, one per line ('#' starts a comment):
    namespace <name>                   C++ namespace under programConverter
    suffix <word>                      appended to the parameter names of the generated
                                       code, for a second layout in one namespace
    definition <type> <model> <version> <readSignedAsUnsigned>
    totals <buffers> <parameters> <descriptors> <data bytes>
    buffer <index> <text>              or: buffers <namespace> (that layout's buffers)
    same <buffer> <base buffer> <bits> the buffer holds the base buffer's fields, that many
                                       bits further on
    <buffer> <param> <name> <offset> <bits> <signed> <bias> <min> <max> <default>
                                       one field; a buffer's fields by ascending offset

The generator refuses a layout that breaks the rules the program image relies on: fields
of a buffer back to back, every buffer starting and ending on a byte boundary with one
length byte before it (the first at byte 4), the reserved parameter (the last index,
"XXX_Reserved", range and default 0) closing every buffer, every default within its
range, every value storable with its bias and read back with its sign, the totals as
stated, and the "same" buffers as stated.
"""

import keyword
import os
import re
import sys

RESERVED = "XXX_Reserved"
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
INT32 = (-2**31, 2**31 - 1)
MAX_INDEX = 10000
CPP_KEYWORDS = {"and", "or", "not", "int", "char", "class", "enum", "default", "new", "delete",
                "this", "true", "false", "struct", "union", "auto", "case", "const"}


class LayoutError(Exception):
    pass


class Field:
    def __init__(self, line, values, name):
        self.line = line
        (self.buffer, self.param, self.offset, self.bits, self.signed, self.bias,
         self.min, self.max, self.default) = values
        self.name = name

    def shape(self):
        return (self.param, self.bits, self.signed, self.bias, self.min, self.max, self.default)


class Layout:
    def __init__(self, path):
        self.path = path
        self.stem = os.path.splitext(os.path.basename(path))[0]
        self.namespace = None
        self.suffix = ""
        self.definition = None
        self.totals = None
        self.buffers = {}
        self.shared_buffers = None
        self.same = []
        self.fields = []
        self.parse()

    def fail(self, line, message):
        raise LayoutError(f"{self.path}:{line}: {message}")

    def number(self, line, text):
        try:
            value = int(text)
        except ValueError:
            self.fail(line, f"not a number: {text}")
        if not INT32[0] <= value <= INT32[1]:
            self.fail(line, f"{text} is not a 32-bit value")
        return value

    def identifier(self, line, text):
        if not IDENTIFIER.match(text) or keyword.iskeyword(text) or text in CPP_KEYWORDS:
            self.fail(line, f"not usable as an identifier: {text}")
        return text

    def parse(self):
        with open(self.path, encoding="ascii") as f:
            for line, text in enumerate(f, 1):
                words = text.split("#", 1)[0].split()
                if not words:
                    continue
                key, rest = words[0], words[1:]
                if key == "namespace" and len(rest) == 1:
                    self.namespace = self.identifier(line, rest[0])
                elif key == "suffix" and len(rest) == 1:
                    self.suffix = self.identifier(line, rest[0])
                elif key == "definition" and len(rest) == 4:
                    if len(rest[0]) != 4 or not rest[0].isascii():
                        self.fail(line, f"a type code has four characters: {rest[0]}")
                    model, version, unsigned = (self.number(line, w) for w in rest[1:])
                    if not (0 <= model and 0 <= version and 0 <= model * 100 + version <= 0xFFFF):
                        self.fail(line, "the format word does not fit in 16 bits")
                    self.definition = (rest[0], model, version, unsigned)
                elif key == "totals" and len(rest) == 4:
                    self.totals = tuple(self.number(line, w) for w in rest)
                elif key == "buffer" and len(rest) == 2:
                    index = self.number(line, rest[0])
                    if index != len(self.buffers):
                        self.fail(line, f"buffer {index} out of order")
                    self.buffers[index] = self.identifier(line, rest[1])
                elif key == "buffers" and len(rest) == 1:
                    self.shared_buffers = self.identifier(line, rest[0])
                elif key == "same" and len(rest) == 3:
                    self.same.append((line,) + tuple(self.number(line, w) for w in rest))
                elif key.lstrip("-").isdigit() and len(words) == 10:
                    values = [self.number(line, w) for w in words[:2] + words[3:]]
                    self.fields.append(Field(line, values, self.identifier(line, words[2])))
                else:
                    self.fail(line, f"cannot read: {text.strip()}")
        for what in ("namespace", "definition", "totals"):
            if getattr(self, what) is None:
                self.fail(0, f"no {what} line")
        if self.buffers and self.shared_buffers:
            self.fail(0, "both its own buffers and shared ones")

    def check(self, buffer_names):
        if not buffer_names:
            self.fail(0, "no buffers")
        self.buffer_names = buffer_names
        names = {}
        for field in self.fields:
            if not 0 <= field.param <= MAX_INDEX:
                self.fail(field.line, f"parameter index {field.param} out of range")
            if names.setdefault(field.param, field.name) != field.name:
                self.fail(field.line, f"parameter {field.param} is also named {names[field.param]}")
        if len(set(names.values())) != len(names):
            self.fail(0, "two parameter indices share one name")
        if sorted(names) != list(range(len(names))):
            self.fail(0, "parameter indices leave gaps")
        reserved = len(names) - 1
        if names.get(reserved) != RESERVED:
            self.fail(0, f"the last parameter is not {RESERVED}")
        self.param_names = [names[i] for i in range(len(names))]

        by_buffer = {}
        for field in self.fields:
            if field.buffer not in buffer_names:
                self.fail(field.line, f"no buffer {field.buffer}")
            rows = by_buffer.setdefault(field.buffer, [])
            if rows and rows[-1] is not self.fields[self.fields.index(field) - 1]:
                self.fail(field.line, f"the fields of buffer {field.buffer} are not together")
            if any(row.param == field.param for row in rows):
                self.fail(field.line, f"parameter {field.param} twice in buffer {field.buffer}")
            rows.append(field)
            self.check_field(field, field.param == reserved)
        if sorted(by_buffer) != list(range(len(buffer_names))) or list(by_buffer) != sorted(by_buffer):
            self.fail(0, "every buffer needs fields, in buffer order")

        start = 40
        for buffer, rows in by_buffer.items():
            if rows[0].offset != start:
                self.fail(rows[0].line, f"buffer {buffer} starts at bit {rows[0].offset}, not {start}"
                          " (one length byte after the previous buffer)")
            for before, after in zip(rows, rows[1:]):
                if after.offset != before.offset + before.bits:
                    self.fail(after.line, f"gap or overlap: the field before ends at bit "
                              f"{before.offset + before.bits}")
            end = rows[-1].offset + rows[-1].bits
            if end % 8:
                self.fail(rows[-1].line, f"buffer {buffer} ends inside a byte")
            if rows[-1].param != reserved:
                self.fail(rows[-1].line, f"buffer {buffer} does not end with {RESERVED}")
            if (end - start) // 8 > 255:
                self.fail(rows[-1].line, f"buffer {buffer} is too long for its length byte")
            start = end + 8
        self.by_buffer = by_buffer
        self.data_bytes = (start - 8) // 8

        for line, buffer, base, shift in self.same:
            if buffer not in by_buffer or base not in by_buffer:
                self.fail(line, "no such buffer")
            ours, theirs = by_buffer[buffer], by_buffer[base]
            if len(ours) != len(theirs) or any(
                    a.shape() != b.shape() or a.offset != b.offset + shift for a, b in zip(ours, theirs)):
                self.fail(line, f"buffer {buffer} is not buffer {base} shifted by {shift} bits")

        actual = (len(buffer_names), len(self.param_names), len(self.fields), self.data_bytes)
        if actual != self.totals:
            self.fail(0, f"totals {actual} instead of {self.totals}"
                      " (buffers, parameters, descriptors, data bytes)")

    def check_field(self, field, reserved):
        f = field
        if f.signed not in (0, 1):
            self.fail(f.line, "signed is 0 or 1")
        if reserved:
            if (f.signed, f.bias, f.min, f.max, f.default) != (0, 0, 0, 0, 0):
                self.fail(f.line, f"{RESERVED} is unsigned with bias, range and default 0")
            if not 1 <= f.bits <= 349:
                self.fail(f.line, f"{RESERVED} of {f.bits} bits")
            return
        if not 1 <= f.bits <= 32:
            self.fail(f.line, f"a field of {f.bits} bits")
        if not f.min <= f.default <= f.max:
            self.fail(f.line, f"default {f.default} outside {f.min} to {f.max}")
        if f.signed and self.definition[3] != 1:
            low, high = -2**(f.bits - 1), 2**(f.bits - 1) - 1
        else:
            low, high = 0, 2**f.bits - 1
        if f.min + f.bias < low or f.max + f.bias > high:
            self.fail(f.line, f"{f.min} to {f.max} with bias {f.bias} do not fit in "
                      f"{f.bits} {'signed' if low else 'unsigned'} bits")

    # --- output -----------------------------------------------------------------------

    def names(self):
        s = self.suffix
        return dict(EParam="EParam" + s, kParamCount="kParamCount" + s, GetParamName="GetParamName" + s,
                    BuildLayout="BuildLayout" + s, GetLayoutFields="GetLayoutFields" + s,
                    GetSameLayouts="GetSameLayouts" + s, kHeader="kHeader" + s,
                    kDefinition="kDefinition" + s)

    def header(self, shared):
        n = self.names()
        out = [f"// Generated by tools/gen_program_layouts.py from programconverter/definitions/"
               f"{self.stem}.layout: edit that file.",
               "#pragma once", "", "#include <span>", "#include <string>", "",
               '#include "programconverter/definitions/layoutfield.h"',
               '#include "programconverter/image/programdefinition.h"']
        if shared:
            out.append(f'#include "programconverter/definitions/{shared.stem}.h"')
        out += ["", f"namespace programConverter::{self.namespace} {{", ""]
        if self.shared_buffers and self.shared_buffers != self.namespace:
            out += [f"using EBuffer = {self.shared_buffers}::EBuffer;",
                    f"inline constexpr int kBufferCount = {self.shared_buffers}::kBufferCount;", ""]
        elif not self.shared_buffers:
            out.append("enum class EBuffer : int {")
            out += [f"    {name} = {i}," for i, name in sorted(self.buffer_names.items())]
            out += ["};", f"inline constexpr int kBufferCount = {len(self.buffer_names)};", "",
                    "// The buffer's text; \"Unknown_Buffer\" for any other index.",
                    "std::string GetBufferName(int buffer);", ""]
        out.append(f"enum class {n['EParam']} : int {{")
        out += [f"    {name} = {i}," for i, name in enumerate(self.param_names)]
        out += ["};", f"inline constexpr int {n['kParamCount']} = {len(self.param_names)};", "",
                "// The parameter's text; \"Unknown_Parameter\" for any other index.",
                f"std::string {n['GetParamName']}(int param);",
                "// Sets every descriptor of the layout in the image's tables.",
                f"void {n['BuildLayout']}(CProgramImage& image);",
                "// The layout's fields, buffer by buffer in ascending offset.",
                f"std::span<const SLayoutField> {n['GetLayoutFields']}();",
                "// Buffers that hold another buffer's fields a fixed number of bits further on.",
                f"std::span<const SSameLayout> {n['GetSameLayouts']}();", ""]
        type_code, model, version, _ = self.definition
        out += [f'inline constexpr SBINHeader {n["kHeader"]} = SBINHeader::Template("{type_code}", '
                f"{model * 100 + version});",
                f"extern const SProgramDefinition {n['kDefinition']};", "",
                f"}} // namespace programConverter::{self.namespace}", ""]
        return "\n".join(out)

    def source(self):
        n = self.names()
        out = [f"// Generated by tools/gen_program_layouts.py from programconverter/definitions/"
               f"{self.stem}.layout: edit that file.",
               f'#include "programconverter/definitions/{self.stem}.h"', "",
               "#include <string_view>", "",
               f"namespace programConverter::{self.namespace} {{", "", "namespace {", ""]
        if not self.shared_buffers:
            out.append("constexpr std::string_view kBufferNames[] = {")
            out += [f'    "{name}",' for _, name in sorted(self.buffer_names.items())]
            out += ["};", ""]
        out.append("constexpr std::string_view kParamNames[] = {")
        out += [f'    "{name}",' for name in self.param_names]
        out += ["};", "", "constexpr SLayoutField kFields[] = {"]
        out += [f"    {{{f.buffer}, {f.param}, {{{f.offset}, {f.bits}, {f.signed}, {f.bias}, {f.min}, "
                f"{f.max}, {f.default}}}}}," for f in self.fields]
        out += ["};", ""]
        if self.same:
            out.append("constexpr SSameLayout kSame[] = {")
            out += [f"    {{{b}, {base}, {shift}}}," for _, b, base, shift in self.same]
            out += ["};", ""]
        out += ["} // namespace", ""]
        if not self.shared_buffers:
            out += ["std::string GetBufferName(int buffer)", "{",
                    '    return NameOf(kBufferNames, buffer, "Unknown_Buffer");', "}", ""]
        out += [f"std::string {n['GetParamName']}(int param)", "{",
                '    return NameOf(kParamNames, param, "Unknown_Parameter");', "}", "",
                f"void {n['BuildLayout']}(CProgramImage& image) {{ SetLayout(image, kFields); }}", "",
                f"std::span<const SLayoutField> {n['GetLayoutFields']}() {{ return kFields; }}", "",
                f"std::span<const SSameLayout> {n['GetSameLayouts']}() "
                f"{{ return {'kSame' if self.same else '{}'}; }}", ""]
        _, model, version, unsigned = self.definition
        buffer_name = f"{self.shared_buffers}::GetBufferName" if self.shared_buffers else "GetBufferName"
        out += [f"const SProgramDefinition {n['kDefinition']} = {{",
                f"    {unsigned}, {n['kHeader']}, {{{model}, {version}}}, {buffer_name}, "
                f"{n['GetParamName']}, {n['BuildLayout']},", "};", "",
                f"}} // namespace programConverter::{self.namespace}", ""]
        return "\n".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="ascii") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="ascii") as f:
        f.write(text)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        layouts = [Layout(path) for path in argv[2:]]
        own = {l.namespace: l for l in layouts if not l.shared_buffers}
        for layout in layouts:
            shared = own.get(layout.shared_buffers) if layout.shared_buffers else None
            if layout.shared_buffers and not shared:
                layout.fail(0, f"no layout with the buffers of {layout.shared_buffers}")
            layout.check(shared.buffers if shared else layout.buffers)
            layout.shared = shared
    except LayoutError as error:
        sys.stderr.write(f"error: {error}\n")
        return 1
    folder = os.path.join(argv[1], "programconverter", "definitions")
    os.makedirs(folder, exist_ok=True)
    for layout in layouts:
        write_if_changed(os.path.join(folder, layout.stem + ".h"), layout.header(layout.shared))
        write_if_changed(os.path.join(folder, layout.stem + ".cpp"), layout.source())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
