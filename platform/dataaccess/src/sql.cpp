/*
 * Runs SQL through a connection into a new TnClientDataSet that the caller owns and frees with
 * DestruirSQL. Placeholders are bound by position or by name. Run queries in Define mode and
 * stores the unbound text and the connection in the dataset's SqlSource. RefreshSQL later reruns
 * that text with new values into the same dataset in Reset mode. PegarValorCampo builds a
 * one-field select on top of ExecutarSQL.
 */
#include "dataaccess/sql.h"

#include "dataaccess/sqltext.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

namespace {

std::shared_ptr<TConnection> Resolve(TConnection* conn) {
    if (conn) {
        // A connection already held by a shared_ptr is shared, so the dataset keeps it alive.
        if (auto owned = conn->weak_from_this().lock()) return owned;
        // The caller must keep this connection alive as long as the dataset is.
        return std::shared_ptr<TConnection>(conn, [](TConnection*) {});  // not ours to free
    }
    // A null connection falls back to the default, and throws if none is open.
    auto d = DefaultConnection();
    if (!d) throw rtl::EDatabaseError("Nenhuma conexão com o banco de dados foi aberta");
    return d;
}

TnClientDataSet* Run(const std::string& sql, const TBoundSql& bound, TConnection* conn) {
    auto c = Resolve(conn);
    auto ds = std::make_unique<TnClientDataSet>();
    c->Query(bound.sql, bound.values, *ds, TLoadMode::Define);
    // The unbound text sets the order key and is kept for RefreshSQL.
    detail::SetOrderKey(*ds, sql);
    ds->SqlSource().sql = sql;
    ds->SqlSource().connection = c;
    // Released only after Query returns; a throw before this frees the dataset.
    return ds.release();
}

}  // namespace

TnClientDataSet* ExecutarSQL(const std::string& sql, const rtl::VariantArray& values, bool, bool, int,
                             const std::string&, TConnection* conn, bool) {
    return Run(sql, BindPlaceholders(sql, values), conn);
}

TnClientDataSet* ExecutarSQL(const std::string& sql, const TnDMParams* params, bool, bool, int, const std::string&,
                             TConnection* conn, bool) {
    auto bound = BindPlaceholdersByName(sql, [&](const std::string& name) -> rtl::Variant {
        // Checked only when the SQL names a parameter, so SQL without :name runs with a null list.
        if (!params) throw rtl::Exception("O SQL usa o parâmetro ':" + name + "' e nenhuma lista foi dada");
        return params->ParamByName(name).Value();
    });
    return Run(sql, bound, conn);
}

void RefreshSQL(TnClientDataSet* ds, const rtl::VariantArray& values, bool) {
    if (!ds) throw rtl::Exception("RefreshSQL: conjunto de dados vazio");
    const TSqlSource& src = ds->SqlSource();
    if (src.sql.empty() || !src.connection)
        throw rtl::Exception("RefreshSQL: o conjunto de dados não veio de ExecutarSQL");
    auto conn = std::static_pointer_cast<TConnection>(src.connection);
    const auto bound = BindPlaceholders(src.sql, values);
    // The stored text is bound again, so the values must match its placeholders.
    conn->Query(bound.sql, bound.values, *ds, TLoadMode::Reset);
}

void DestruirSQL(TnClientDataSet*& ds) {
    delete ds;
    // Nulling the caller's pointer makes a second call delete nullptr, which does nothing.
    ds = nullptr;
}

TnClientDataSet* CloneCDS(TnClientDataSet* ds, bool) {
    if (!ds) throw rtl::Exception("CloneCDS: conjunto de dados vazio");
    return ds->Clone().release();
}

rtl::Variant PegarValorCampo(const std::string& table, const std::string& field, const std::string& condition,
                             const rtl::VariantArray& values, TConnection* conn) {
    // Only the two names are checked; the condition is appended as given, with its values bound as
    // placeholders.
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(field))
        throw rtl::Exception("PegarValorCampo: nome de tabela ou campo inválido: '" + table + "', '" + field + "'");
    std::string sql = "select " + field + " from " + table;
    if (!rtl::Trim(condition).empty()) sql += " where " + condition;
    TnClientDataSet* ds = ExecutarSQL(sql, values, false, false, 0, "", conn);
    rtl::Variant v;
    // Only the first row's first column is read; an empty result returns a null Variant.
    if (!ds->IsEmpty()) v = ds->Fields(0).AsVariant();
    DestruirSQL(ds);
    return v;
}

}  // namespace korm
