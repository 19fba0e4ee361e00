#!/usr/bin/env python3
"""The size checks on small trees of their own: one function of a given length, or one class
of a given number of members, in a given file, with or without an exception naming it; and
the class reader on a header with the C++ it has to read past."""
import importlib.util
import os
import tempfile
import unittest

SPEC = importlib.util.spec_from_file_location(
    "sizes", os.path.join(os.path.dirname(__file__), "..", "..", "tools", "sizes.py"))
sizes = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(sizes)


def function_of(lines, name="Run"):
    """A C++ function spanning exactly lines lines, its signature and braces included."""
    body = ["    ++x;"] * (lines - 4)
    return "\n".join([f"int {name}(int x)", "{", *body, "    return x;", "}"]) + "\n"


class SizesCheck(unittest.TestCase):
    def check(self, path, lines, exceptions=()):
        with tempfile.TemporaryDirectory() as source:
            os.makedirs(os.path.join(source, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(source, path), "w") as out:
                out.write(function_of(lines))
            return sizes.check(source, list(exceptions))

    def test_functions_at_and_over_the_limit(self):
        cases = [
            ("orsk/lib/a.cpp", 60, True),
            ("orsk/lib/a.cpp", 61, False),
            ("tavik/lib/a.h", 61, False),
            ("sim/a.cpp", 61, False),
            ("src/a.cpp", 61, False),
            # Tests, tools and benchmarks are not product code.
            ("tests/lib/a_test.cpp", 200, True),
        ]
        for path, lines, passes in cases:
            with self.subTest(path=path, lines=lines):
                report, passed = self.check(path, lines)
                self.assertEqual(passed, passes, report)
                if not passes:
                    self.assertEqual(report, [f"{path}: Run has {lines} lines, more than 60: split it into steps"])

    def test_an_exception_lets_its_function_pass_and_is_named_once_short(self):
        excused = [("orsk/lib/a.cpp", "Run", "why")]
        report, passed = self.check("orsk/lib/a.cpp", 90, excused)
        self.assertTrue(passed, report)
        self.assertEqual(report, [])
        report, passed = self.check("orsk/lib/a.cpp", 20, excused)
        self.assertTrue(passed)
        self.assertEqual(report, ["orsk/lib/a.cpp: Run is no longer over 60 lines: "
                                  "take it out of the exceptions in tools/sizes.py"])

    def test_an_exception_covers_only_its_own_file(self):
        report, passed = self.check("orsk/other/a.cpp", 90, [("orsk/lib/a.cpp", "Run", "why")])
        self.assertFalse(passed, report)


# A header with what the class reader has to get past: every member's comment says whether it
# counts, and each class's expected count is in FIXTURE_COUNTS.
FIXTURE = r'''
#pragma once
#include <functional>
#define SHOUT(x) { x; }   /* a macro with braces { */
namespace Orsk::Sample {
class CForward;              // a forward declaration defines nothing
struct SRecord;
template <typename T, class U = int>
class CBox final : public Base<T, U>, private IOther {
public:
    using Value = T;                          // a type: no
    typedef std::vector<T> Values;            // a type: no
    enum EKind : int { KIND_A = 1, KIND_B };  // enumerators: no
    enum class EMode { ONE, TWO };
    struct SInner {                           // a nested type: its members are its own
        int a = 0, b{1};
        void Reset() { a = b = 0; }
    };
    class CNested;                            // declared only
    CBox() noexcept : m_size(1) {}            // 1
    explicit CBox(int size) : m_size{size}, m_values(size, T{}), m_text("{;") { if (size) { Grow(); } }  // 2
    ~CBox() override = default;               // 3
    CBox(const CBox&) = delete;               // 4
    CBox& operator=(const CBox&) = delete;    // 5
    bool operator<(const CBox& other) const;  // 6
    bool operator()(int a, int b) const { return a < b; }  // 7
    operator bool() const;                    // 8
    template <typename V>
    V As() const { return V{}; }              // 9
    void Grow();                              // 10
    void Grow(int by);                        // 11: overloads count each
    [[nodiscard]] auto Size() const -> int { return m_size; }  // 12
    static CBox Make() noexcept(true);        // 13
    friend bool operator==(const CBox&, const CBox&) { return true; }  // a friend: no
    friend class CBoxTest;
    static_assert(sizeof(int) == 4, "int;");
    wxDECLARE_EVENT_TABLE();                  // a macro: no
    wxDECLARE_NO_COPY_CLASS(CBox)
protected:
    /* void Commented(); */
    // void AlsoCommented();
    virtual void Hook() = 0;                  // 14
#if defined(SOMETHING)
    void OnlySometimes();                     // 15: both branches of a condition count
#endif
private:
    int m_size = 0;                           // 16
    int m_first, m_second;                    // 17, 18
    unsigned m_flag : 1;                      // 19
    std::vector<T> m_values{}, m_spare{T{}};  // 20, 21
    std::function<void(int, int)> m_callback = [](int, int) { };  // 22
    void (*m_raw)(int) = nullptr;             // 23
    decltype(m_size) m_copy;                  // 24
    std::map<int, std::pair<int, int>> m_map; // 25
    const char* m_text = "};";                // 26
    static constexpr int kLimit = 3;          // 27
    struct { int x; } m_anonymous;            // 28
    std::array<int, (2 > 1 ? 2 : 1)> m_pair;  // 29
};
class CBox<int>::CNested {
    int m_only;
};
} // namespace Orsk::Sample

namespace {
struct SLocal {
    SLocal(int a) : m_a(a) {}
    int m_a;
};
void Free()
{
    struct SInsideAFunction { int x; };
    SHOUT(Free());
}
} // namespace
class CMIDIX {
    CMIDIX();
    void Send(std::function<void()> done);
};
'''

FIXTURE_COUNTS = {
    "Orsk::Sample::CBox": 29,
    "Orsk::Sample::CBox::SInner": 3,
    "Orsk::Sample::CBox::(anonymous)": 1,
    "Orsk::Sample::CBox<int>::CNested": 1,
    "SLocal": 2,
    "CMIDIX": 2,
}


class ClassReader(unittest.TestCase):
    def test_the_fixture_header_counts_each_classs_own_members(self):
        self.assertEqual(dict(sizes.classes_of(FIXTURE)), FIXTURE_COUNTS)


def class_of(members, name="CBig"):
    """A header with one class of the given number of member functions."""
    body = [f"    void Step{n}();" for n in range(members)]
    return "\n".join(["namespace Orsk {", f"class {name} {{", "public:", *body, "};", "}"]) + "\n"


class ClassSizesCheck(unittest.TestCase):
    def check(self, path, members, exceptions=()):
        with tempfile.TemporaryDirectory() as source:
            os.makedirs(os.path.join(source, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(source, path), "w") as out:
                out.write(class_of(members))
            return sizes.check_classes(source, list(exceptions))

    def test_classes_at_and_over_the_limit(self):
        cases = [
            ("orsk/lib/big.h", 60, True),
            ("orsk/lib/big.h", 61, False),
            ("tavik/big.h", 61, False),
            ("sim/big.cpp", 61, False),
            ("src/big.h", 61, False),
            ("programconverter/big.h", 61, False),
            # Tests, tools and benchmarks are not product code.
            ("tests/lib/big.h", 200, True),
        ]
        for path, members, passes in cases:
            with self.subTest(path=path, members=members):
                report, passed = self.check(path, members)
                self.assertEqual(passed, passes, report)
                if not passes:
                    self.assertEqual(report, [f"{path}: Orsk::CBig has {members} members, more than 60: "
                                              "split a part of it into a class of its own"])

    def test_a_listed_class_passes_while_big_and_fails_once_small(self):
        excused = [("orsk/lib/big.h", "Orsk::CBig", "why")]
        report, passed = self.check("orsk/lib/big.h", 80, excused)
        self.assertTrue(passed, report)
        self.assertEqual(report, [])
        for members in (60, 10):
            with self.subTest(members=members):
                report, passed = self.check("orsk/lib/big.h", members, excused)
                self.assertFalse(passed)
                self.assertEqual(report, ["orsk/lib/big.h: Orsk::CBig has no more than 60 members by now, or "
                                          "is gone: take it out of the class exceptions in tools/sizes.py"])

    def test_an_exception_covers_only_its_own_file_and_class(self):
        for path, name in (("orsk/lib/big.h", "Orsk::CBig"), ("orsk/other/big.h", "Orsk::COther")):
            with self.subTest(path=path, name=name):
                report, passed = self.check("orsk/other/big.h", 90, [(path, name, "why")])
                self.assertFalse(passed, report)


if __name__ == "__main__":
    unittest.main()
