#pragma once
// Readable names for the cases of parametrised tests. A case's name goes into its test's name (and so into
// the CTest entry: "Http.Table/Envelopes.Parses/text_200_passes"), and a failure prints the case by its
// name instead of its bytes.
//
//   INSTANTIATE_TEST_SUITE_P(Table, Envelopes, ::testing::Values(...), testsupport::CaseNames());
//
// and, in the namespace of a case type with a `name` member, `using testsupport::PrintTo;`.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// A test name made of a case's description: letters and digits are kept, every other run of characters
// becomes one '_' ("text 201 is not 'not modified'" -> "text_201_is_not_not_modified").
inline std::string caseName(std::string_view description)
{
    std::string name;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("_") : name;
}

// Names each case of a parametrised suite by its `name` member.
struct CaseNames {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.name);
    }
};

// Prints a case by its name (GoogleTest finds it through the case's namespace, where a using-declaration
// brings it in; being more constrained, it wins over GoogleTest's byte dump).
template <class Case>
    requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace testsupport
