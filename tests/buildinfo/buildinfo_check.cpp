// Built against a build-information header whose maker values hold quotation marks, backslashes
// (one at the very end, one before an "n" and a "t") and a line end.
#include "buildinfo.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view awkward = "the \"Tovex\" desk, C:\\new\\tab\\ two\nlines\\";

constexpr bool holds(const char* value, std::string_view name)
{
    const std::string_view v(value);
    return v.size() == name.size() + 2 + awkward.size() && v.substr(0, name.size()) == name
        && v.substr(name.size(), 2) == ": " && v.substr(name.size() + 2) == awkward;
}

static_assert(holds(BuildInfo::makerName, "VINTOR_MAKER_NAME"));
static_assert(holds(BuildInfo::makerContact, "VINTOR_MAKER_CONTACT"));
static_assert(holds(BuildInfo::makerAddress, "VINTOR_MAKER_ADDRESS"));
static_assert(holds(BuildInfo::makerPhone, "VINTOR_MAKER_PHONE"));
static_assert(holds(BuildInfo::makerFax, "VINTOR_MAKER_FAX"));
static_assert(holds(BuildInfo::makerEmail, "VINTOR_MAKER_EMAIL"));
static_assert(holds(BuildInfo::fieldsmithEmail, "VINTOR_MAKER_FIELDSMITH_EMAIL"));
static_assert(holds(BuildInfo::makerWebsite, "VINTOR_MAKER_WEBSITE"));
static_assert(holds(BuildInfo::notice, "VINTOR_MAKER_NOTICE"));
static_assert(holds(BuildInfo::quotation, "VINTOR_QUOTATION"));
static_assert(holds(BuildInfo::quotationBy, "VINTOR_QUOTATION_BY"));

} // namespace

int main()
{
    // The checks above ran when this was compiled; the run only tells CTest so.
    std::puts(BuildInfo::makerContact);
    return 0;
}
