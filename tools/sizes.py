#!/usr/bin/env python3
"""Keeps the program's functions short and its classes small: a function of the product code
(orsk/, tavik/, sim/, src/) longer than MAX_LINES lines fails, unless EXCEPTIONS names it, and
a class or struct of the product code (those folders and programconverter/) with more than
MAX_MEMBERS members fails, unless CLASS_EXCEPTIONS names it. Functions are found by
universal-ctags (--c++-kinds=f with their end lines); classes by the small reader below, which
counts the data members and member functions a class declares in its own body.

    sizes.py check <source dir>
        lists every function over the limit that is not an exception and fails when there is
        one; an exception whose function is short by now, or gone, is listed to be taken out.
    sizes.py classes <source dir>
        lists every class over the limit that is not an exception and fails when there is one,
        or when a listed class is small by now, or gone.
"""
import os
import re
import subprocess
import sys

MAX_LINES = 60
PRODUCT_FOLDERS = ("orsk", "tavik", "sim", "src")

# (file, function, why): functions that may stay longer for now, each until the work that
# splits it has landed. The list only shrinks.
EXCEPTIONS = [
    ("orsk/soundlibrary/downloads.cpp", "ProcessQueue", "grew by the reasons a failed fetch now gives; its steps split with the tree's rework"),
    ("src/commands/downloadcommands.cpp", "OnBundleDownload", "grew by the refusal where the model makes no bundles; split with the tree's rework"),
]


def long_functions(source, folders=PRODUCT_FOLDERS, limit=MAX_LINES):
    """(lines, file, function) of every function over limit lines under the folders."""
    present = [f for f in folders if os.path.isdir(os.path.join(source, f))]
    if not present:
        return []
    tags = subprocess.run(["ctags", "-R", "--languages=C++", "--c++-kinds=f", "--fields=+ne", "-o", "-", *present],
                          cwd=source, check=True, capture_output=True, text=True).stdout
    found = []
    for line in tags.splitlines():
        columns = line.split("\t")
        fields = dict(c.split(":", 1) for c in columns[3:] if ":" in c)
        if "line" in fields and "end" in fields:
            lines = int(fields["end"]) - int(fields["line"]) + 1
            if lines > limit:
                found.append((lines, columns[1], columns[0]))
    return sorted(found, reverse=True)


# A class's members are the data members and member functions declared in its body: each
# overload, constructor, destructor and operator counts; its nested types (whose own members
# are theirs), type aliases, enumerators, friends, access specifiers and macros do not.
MAX_MEMBERS = 60
CLASS_FOLDERS = ("orsk", "tavik", "sim", "src", "programconverter")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")

# (file, class, why): classes that may keep more members for now, each until the work that
# splits it has landed, or for good where the instrument's model gives the names. The list
# only shrinks.
CLASS_EXCEPTIONS = [
    ("orsk/product/productbase.h", "Orsk::Product::CProductBase",
     "the model's capabilities, one query each, as the instrument's model names them"),
    ("orsk/product/spartition.h", "Orsk::Product::SPartition",
     "the partition's declaration as the model names it, now with the nouns it shows where it names none"),
    ("orsk/filemanager/view/fileview/filelistctrl.h", "Orsk::FileManager::View::CFileListCtrl",
     "grew by the status column's fit and the transfer's percent; its columns split out with the tree's rework"),
    ("orsk/filemanager/view/filelistmodel/filelistmodel.h", "Orsk::FileManager::View::CFileListModel",
     "grew by the order a queue view hands back; split with the tree's rework"),
    ("orsk/filemanager/filesession/steprunner.h", "Orsk::FileManager::CStepRunner",
     "grew by the end check of a declared plan; that part split out with the tree's rework"),
    ("sim/fileserver.h", "Sim::CFileServer", "grew by the faults it reports pending; split with the tree's rework"),
]

_TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\.\.\.|[^\s\w]")
_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#(?:\\\n|[^\n])*',
                    re.DOTALL | re.MULTILINE)
# A raw string may hold anything, braces and quotes included.
_RAW_STRING = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"')
_MACRO = re.compile(r"wx[A-Z][A-Z0-9_]*|[A-Z][A-Z0-9]*_[A-Z0-9_]*")
_ACCESS = {"public", "protected", "private"}
_CLASS_KEYS = {"class", "struct", "union"}
_PAREN_KEYWORDS = {"decltype", "alignas", "alignof", "sizeof", "noexcept", "__attribute__",
                   "__declspec", "requires", "explicit"}
_OPEN = {"(": ")", "[": "]", "{": "}"}


def tokens_of(text):
    """The tokens of a C++ text without its comments, literals and preprocessor lines."""
    text = _RAW_STRING.sub('""', text)
    return _TOKEN.findall(_NOISE.sub(lambda m: '""' if m.group(0)[:1] in "\"'" else " ", text))


def _close(tokens, i):
    """The index after the group that opens at tokens[i] ((, [ or {)."""
    depth = 0
    while i < len(tokens):
        if tokens[i] in _OPEN:
            depth += 1
        elif tokens[i] in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def _close_angle(tokens, i):
    """The index after the template argument list that opens at tokens[i] (<)."""
    depth = 0
    while i < len(tokens):
        token = tokens[i]
        if token in _OPEN:
            i = _close(tokens, i)
            continue
        if token == "<":
            depth += 1
        elif token == ">":
            depth -= 1
        elif token in (";", "{", "}"):
            return i
        i += 1
        if depth <= 0:
            return i
    return i


def _class_head(tokens, i):
    """(name, index of its body's opening brace) when tokens[i], a class key, starts a class
    definition; None for a forward or elaborated declaration or a template parameter."""
    if i > 0 and tokens[i - 1] == "enum":
        return None
    name, j = [], i + 1
    while j < len(tokens):
        token = tokens[j]
        if token == "{":
            return "".join(name), j
        if token == ":":
            break
        if token == "[" or (token in ("alignas", "__declspec") and tokens[j + 1:j + 2] == ["("]):
            j = _close(tokens, j + (token != "["))
        elif token == "<":
            if not name:
                return None
            end = _close_angle(tokens, j)
            name.extend(tokens[j:end])
            j = end
        elif token == "::" or re.fullmatch(r"[A-Za-z_]\w*", token):
            if token == "final":
                j += 1
                continue
            if name and name[-1] != "::" and token != "::":
                name = []  # an export macro before the name
            name.append(token)
            j += 1
        else:
            return None
    while j < len(tokens) and tokens[j] not in ("{", ";"):
        j = _close(tokens, j) if tokens[j] in ("(", "[") else j + 1
    return ("".join(name), j) if j < len(tokens) and tokens[j] == "{" else None


def _is_function(tokens):
    """Whether a member declaration (its tokens up to its end) declares a function."""
    angle, i = 0, 0
    while i < len(tokens):
        token = tokens[i]
        if token == "operator":
            return True
        if token in ("=", "{", ":") and angle == 0:
            return False
        if token == "<" and i > 0 and re.fullmatch(r"[A-Za-z_]\w*", tokens[i - 1]):
            angle += 1
        elif token == ">" and angle:
            angle -= 1
        elif token == "[":
            i = _close(tokens, i)
            continue
        elif token == "(" and angle == 0:
            before = tokens[i - 1] if i else ""
            if before in _PAREN_KEYWORDS or before == "]":
                i = _close(tokens, i)
                continue
            # R (*m_call)(int) is a pointer to a function, a data member
            return tokens[i + 1:i + 2] not in (["*"], ["&"]) and bool(re.fullmatch(r"[A-Za-z_]\w*", before))
        i += 1
    return False


def _declarators(tokens):
    """How many names a data member declaration declares (int a, b; declares two)."""
    count, angle, i = 1, 0, 0
    while i < len(tokens):
        token = tokens[i]
        if token in _OPEN:
            i = _close(tokens, i)
            continue
        if token == "<" and i > 0 and re.fullmatch(r"[A-Za-z_]\w*", tokens[i - 1]):
            angle += 1
        elif token == ">" and angle:
            angle -= 1
        elif token == "," and angle == 0:
            count += 1
        i += 1
    return count


def _skip_declaration(tokens, i, end):
    """The index after the declaration that starts at tokens[i] and ends at a ; of its level."""
    while i < end and tokens[i] != ";":
        i = _close(tokens, i) if tokens[i] in _OPEN else i + 1
    return i + 1


def _after_initializers(tokens, i, end):
    """The index of a constructor's body, from the colon that starts its member initializers."""
    i += 1
    while i < end:
        while i < end and tokens[i] not in ("(", "{"):
            i = _close_angle(tokens, i) if tokens[i] == "<" else i + 1
        i = _close(tokens, i)
        if i < end and tokens[i] == "...":
            i += 1
        if i >= end or tokens[i] != ",":
            return i
        i += 1
    return i


def _member(tokens, i, end):
    """(index after the member declaration at tokens[i], members it declares)."""
    start = i
    while i < end:
        token = tokens[i]
        if token == ";":
            return i + 1, _count(tokens[start:i])
        if token == "{":
            declaration = tokens[start:i]
            if _is_function(declaration):
                return _close(tokens, i), 1
            i = _close(tokens, i)
            continue
        if token == ":" and _is_function(tokens[start:i]):
            return _close(tokens, _after_initializers(tokens, i, end)), 1
        i = _close(tokens, i) if token in ("(", "[") else i + 1
    return i, _count(tokens[start:i])


def _count(declaration):
    """The members a declaration ended by ; declares."""
    if not declaration:
        return 0
    if _is_function(declaration):
        return 1
    return _declarators(declaration)


def _class_members(tokens, i, end, owner, found):
    """The members declared in the body tokens[i:end] of owner; nested classes go to found."""
    members = 0
    while i < end:
        token = tokens[i]
        if token in _ACCESS and tokens[i + 1:i + 2] == [":"]:
            i += 2
        elif token == ";":
            i += 1
        elif token == "template" and tokens[i + 1:i + 2] == ["<"]:
            i = _close_angle(tokens, i + 1)
        elif token in ("friend", "typedef", "using", "static_assert"):
            i = _skip_friend(tokens, i, end) if token == "friend" else _skip_declaration(tokens, i, end)
        elif _MACRO.fullmatch(token) and token != owner.split("::")[-1] and tokens[i + 1:i + 2] == ["("]:
            i = _close(tokens, i + 1)
        elif token in _CLASS_KEYS | {"enum"}:
            i, declared = _nested_type(tokens, i, end, owner, found)
            members += declared
        else:
            i, declared = _member(tokens, i, end)
            members += declared
    return members


def _skip_friend(tokens, i, end):
    """The index after a friend declaration, a friend function defined in the body included."""
    j = i
    while j < end and tokens[j] not in (";", "{"):
        j = _close(tokens, j) if tokens[j] in ("(", "[") else j + 1
    return j + 1 if j >= end or tokens[j] == ";" else _close(tokens, j)


def _nested_type(tokens, i, end, owner, found):
    """(index after a nested type's declaration, data members it declares besides its type)."""
    if tokens[i] == "enum":
        j = i
        while j < end and tokens[j] not in ("{", ";"):
            j += 1
        if j >= end or tokens[j] == ";":
            return j + 1, 0
        j = _close(tokens, j)
    else:
        head = _class_head(tokens, i)
        if head is None:
            after = _skip_declaration(tokens, i, end)
            declared = tokens[i + 1:after - 1]
            if all(t == "::" or re.fullmatch(r"[A-Za-z_]\w*", t) for t in declared):
                return after, 0  # a nested class declared here, defined elsewhere
            return _member(tokens, i, end)
        name, body = head
        j = _close(tokens, body)
        _record(tokens, body, j, f"{owner}::{name}" if name else owner + "::(anonymous)", found)
    after = _skip_declaration(tokens, j, end)
    return after, (_declarators(tokens[j:after - 1]) if after - 1 > j else 0)


def _record(tokens, body, close, name, found):
    found.append((name, _class_members(tokens, body + 1, close - 1, name, found)))


def _namespace(tokens, i):
    """(name, index of its opening brace) of a namespace definition at tokens[i], else None."""
    j, name = i + 1, []
    while j < len(tokens) and (tokens[j] == "::" or re.fullmatch(r"[A-Za-z_]\w*", tokens[j])):
        name.append(tokens[j])
        j += 1
    return ("".join(name), j) if j < len(tokens) and tokens[j] == "{" else None


def classes_of(text):
    """(qualified name, members) of every class and struct a C++ text defines outside
    functions, nested ones included."""
    tokens, found = tokens_of(text), []
    _scope(tokens, 0, len(tokens), "", found)
    return found


def _scope(tokens, i, end, prefix, found):
    while i < end:
        token = tokens[i]
        space = _namespace(tokens, i) if token == "namespace" else None
        head = _class_head(tokens, i) if token in _CLASS_KEYS else None
        if space is not None:
            name, brace = space
            close = _close(tokens, brace)
            _scope(tokens, brace + 1, close - 1, prefix + name + "::" if name else prefix, found)
            i = close
        elif head is not None:
            name, brace = head
            close = _close(tokens, brace)
            if name:
                _record(tokens, brace, close, prefix + name, found)
            i = close
        elif token == "extern" and tokens[i + 1:i + 3] == ['""', "{"]:
            i += 3
        else:
            i = _close(tokens, i) if token in _OPEN else i + 1


def big_classes(source, folders=CLASS_FOLDERS, limit=MAX_MEMBERS):
    """(members, file, class) of every class over limit members in the files under the folders."""
    found = []
    for folder in folders:
        for root, _, files in os.walk(os.path.join(source, folder)):
            for file in sorted(f for f in files if f.endswith(SOURCE_SUFFIXES)):
                path = os.path.join(root, file)
                with open(path, encoding="utf-8", errors="replace") as text:
                    classes = classes_of(text.read())
                relative = os.path.relpath(path, source)
                found += [(members, relative, name) for name, members in classes if members > limit]
    return sorted(found, reverse=True)


def judge(found, exceptions):
    """The places found that no exception excuses, and the exceptions that no place found
    needs any more: (size, path, name) rows against (path, name, reason) ones."""
    excused = {(path, name) for path, name, _ in exceptions}
    failing = [f for f in found if (f[1], f[2]) not in excused]
    still_big = {(f[1], f[2]) for f in found}
    stale = [e for e in exceptions if (e[0], e[1]) not in still_big]
    return failing, stale


def check_classes(source, exceptions=CLASS_EXCEPTIONS):
    """The report on the classes and whether they pass: a listed class that is small by now,
    or gone, fails as well, so that the list only shrinks."""
    failing, stale = judge(big_classes(source), exceptions)
    report = [f"{path}: {name} has {members} members, more than {MAX_MEMBERS}: split a part of it "
              "into a class of its own" for members, path, name in failing]
    report += [f"{path}: {name} has no more than {MAX_MEMBERS} members by now, or is gone: take it out "
               "of the class exceptions in tools/sizes.py" for path, name, _ in stale]
    return report, not failing and not stale


def check(source, exceptions=EXCEPTIONS):
    """The report on the functions and whether they pass."""
    failing, stale = judge(long_functions(source), exceptions)
    report = [f"{path}: {name} has {lines} lines, more than {MAX_LINES}: split it into steps"
              for lines, path, name in failing]
    report += [f"{path}: {name} is no longer over {MAX_LINES} lines: take it out of the exceptions in tools/sizes.py"
               for path, name, _ in stale]
    return report, not failing


def main(arguments):
    checks = {"check": check, "classes": check_classes}
    if len(arguments) != 2 or arguments[0] not in checks:
        print(__doc__, file=sys.stderr)
        return 2
    report, passed = checks[arguments[0]](arguments[1])
    for line in report:
        print(line)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
