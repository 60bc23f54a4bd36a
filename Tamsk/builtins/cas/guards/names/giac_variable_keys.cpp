#include "Tamsk/builtins/cas/guards/names/giac_variable_keys.h"

#include <set>
#include <string>
#include <utility>

namespace casbind {

namespace {

// The table a store into a global name of the context writes, as giac's
// store finds it.
giac::sym_tab *GlobalVariables(const giac::context *ctx)
{
    if (ctx && ctx->parent)
        ctx = ctx->parent;
    if (!ctx)
        return nullptr;
    return ctx->globalcontextptr ? ctx->globalcontextptr->tabptr : ctx->tabptr;
}

// The lasting copy of a name's text. Never freed: the tables of contexts
// that outlive the process's destructors may hold it. One copy per name
// ever stored, as giac keeps one symbol per name it ever read.
const char *KeptText(const char *text)
{
    static auto *const texts = new std::set<std::string, std::less<>>;
    auto found = texts->find(text);
    if (found == texts->end())
        found = texts->emplace(text).first;
    return found->c_str();
}

} // namespace

TKeptVariableKey::TKeptVariableKey(const giac::gen &name, const giac::context *ctx) : m_name(name), m_context(ctx) {}

TKeptVariableKey::~TKeptVariableKey()
{
    // A name made with the lasting text of one of giac's constants has no
    // count, and nothing frees it.
    if (m_name.type != giac::_IDNT || !m_name._IDNTptr->ref_count)
        return;
    giac::sym_tab *table = GlobalVariables(m_context);
    const char *text = m_name._IDNTptr->id_name;
    if (!table || !text)
        return;
    try {
        const auto found = table->find(text);
        if (found == table->end() || found->first != text)
            return;
        const char *kept = KeptText(text);
        auto entry = table->extract(found);
        entry.key() = kept;
        table->insert(std::move(entry));
    } catch (...) {
        // The entry stays under the name's own text, as giac made it.
    }
}

} // namespace casbind
