// Account lists typed into the account groups, the budget filter and the
// exemption list of the file check, matched against an account.
#include "fuzz/FuzzInput.h"
#include "import/AccountGroupFilter.h"
#include "import/FileCheck.h"
#include "import/ImportRules.h"
#include "import/budget/BudgetImport.h"

using namespace tv;

// Splits the input at its first line break into an account list and an account, and runs each list
// reader on that same list; two results are checked, the other calls only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::textOf(data, size);
    const qsizetype nl = input.indexOf(u'\n');
    const QString list = nl < 0 ? input : input.left(nl);
    // Later line breaks stay in the account; with none at all, the whole input is the list.
    const QString account = nl < 0 ? QStringLiteral("501100") : input.mid(nl + 1);

    const import::AccountGroupFilter g = import::AccountGroupFilter::parse(list);
    g.matches(account);
    g.sign(account, QStringLiteral("DAL"));
    // The split keeps empty parts, so "a||b" gives three texts and an empty list one.
    const import::ImportGroupFilter ig = import::ImportGroupFilter::fromGroupTexts(list.split(u'|'));
    ig.IsAccountInGroups(account);
    const import::BudgetAccountFilter bf = import::BudgetAccountFilter::parse(list);
    // A filter that is not open may admit or refuse.
    fuzz::require(!bf.all || bf.admits(account), "an open filter refuses an account");
    for (const QString &p : import::exemptionPrefixes(list))
        fuzz::require(!p.isEmpty(), "an empty exemption");
    import::visibleGrants(list);
    return 0;
}
