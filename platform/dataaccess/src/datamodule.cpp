/*
 * Keeps a process-wide registry of data-module factories, guarded by a mutex and keyed by
 * upper-cased class name, and builds modules from it. CriarDataModule finds the factory under the
 * lock, calls it outside the lock, then stamps the caller's class name and text on the result. A
 * module owns its datasets as named components, found by case-insensitive name. Query modules fill
 * a dataset from SQL whose named placeholders take their parameters' values; table modules own one
 * dataset made at construction. When a module has no connection of its own, it uses the default
 * connection.
 */
#include "dataaccess/datamodule.h"

#include <map>
#include <mutex>

#include "dataaccess/sql.h"
#include "dataaccess/sqltext.h"
#include "runtime/strings.h"
#include "values.h"

namespace korm {

namespace {

struct TRegistry {
    std::mutex lock;
    std::map<std::string, TDataModuleFactory> byName;  // key: upper-case name
};

TRegistry& Registry() {
    // A function-local static is built on first use, and C++ makes that build thread-safe, so
    // registering from another unit's static initializer does not depend on initialization order.
    static TRegistry r;
    return r;
}

}  // namespace

TnClientDataSet* TnDataModule::FindComponent(const std::string& name) const {
    // A linear scan where the first match wins; AddComponent accepts duplicate names, so a later
    // duplicate can never be found by name.
    for (const auto& c : components_)
        if (rtl::SameText(c->Name(), name)) return c.get();
    return nullptr;
}

TnClientDataSet& TnDataModule::Componente(const std::string& name) const {
    if (TnClientDataSet* c = FindComponent(name)) return *c;
    throw rtl::Exception("Componente '" + name + "' não encontrado no módulo de dados '" + className_ + "'");
}

TnDMPowerParam& TnDataModule::AsPowerParam() {
    // dynamic_cast checks the object's real type; a mismatch throws instead of handing back null.
    if (auto* p = dynamic_cast<TnDMPowerParam*>(this)) return *p;
    throw rtl::EInvalidCast("O módulo de dados '" + className_ + "' não é um módulo de consulta");
}

TnDMClientDataSet& TnDataModule::AsClientDataSet() {
    if (auto* p = dynamic_cast<TnDMClientDataSet*>(this)) return *p;
    throw rtl::EInvalidCast("O módulo de dados '" + className_ + "' não é um módulo de tabela");
}

// This can still be null when the module has no connection and there is no default one, which is
// why the fill methods check it.
TConnection* TnDataModule::Connection() const { return connection_ ? connection_.get() : DefaultConnection().get(); }

TnClientDataSet& TnDataModule::AddComponent(const std::string& name) {
    // Components are held by unique_ptr, so the returned reference stays valid when the vector
    // grows; TnDMClientDataSet keeps such a reference in ds_.
    components_.push_back(std::make_unique<TnClientDataSet>());
    components_.back()->SetName(name);
    return *components_.back();
}

void TnDataModule::Preencher(TnClientDataSet& target, const std::string& sql, const rtl::VariantArray& values) {
    TConnection* c = Connection();
    if (!c) throw rtl::EDatabaseError("Nenhuma conexão com o banco de dados foi aberta");
    const auto bound = BindPlaceholders(sql, values);
    c->Query(bound.sql, bound.values, target, TLoadMode::Define);
    // The order key is taken from the caller's unbound text, not from bound.sql.
    detail::SetOrderKey(target, sql);
}

void TnDMPowerParam::PreencherComParams(TnClientDataSet& target, const std::string& sql) {
    TConnection* c = Connection();
    if (!c) throw rtl::EDatabaseError("Nenhuma conexão com o banco de dados foi aberta");
    const auto bound =
        BindPlaceholdersByName(sql, [&](const std::string& name) { return params_.ParamByName(name).Value(); });
    c->Query(bound.sql, bound.values, target, TLoadMode::Define);
    detail::SetOrderKey(target, sql);
}

// Base members are built before this initializer runs, so components_ already exists when
// AddComponent is called.
TnDMClientDataSet::TnDMClientDataSet() : ds_(&AddComponent("nClientDataSet")) {}

void TnDMClientDataSet::Abrir() {
    // Loads only an inactive dataset, so a second Abrir does not reload it.
    if (!ds_->Active()) Carregar(*ds_);
}

void RegisterDataModule(const std::string& className, TDataModuleFactory factory) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Assignment replaces any factory already registered under the same name, ignoring case.
    r.byName[rtl::AnsiUpperCase(className)] = std::move(factory);
}

bool DataModuleRegistered(const std::string& className) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.byName.count(rtl::AnsiUpperCase(className)) != 0;
}

std::unique_ptr<TnDataModule> CriarDataModule(const std::string& className, const std::string& texto) {
    // The factory is copied out so make() runs without the lock; a factory that itself registered
    // or created modules would otherwise block on this non-recursive mutex.
    TDataModuleFactory make;
    {
        auto& r = Registry();
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.byName.find(rtl::AnsiUpperCase(className));
        if (it == r.byName.end()) throw rtl::Exception("Classe de módulo de dados não registrada: '" + className + "'");
        make = it->second;
    }
    std::unique_ptr<TnDataModule> dm = make();
    // A factory that returns null is reported the same way as a name that was never registered.
    if (!dm) throw rtl::Exception("Classe de módulo de dados não registrada: '" + className + "'");
    // Keeps the caller's spelling of the name, not the upper-cased key.
    dm->className_ = className;
    dm->texto_ = texto;
    return dm;
}

std::unique_ptr<TnDMPowerParam> CriarDMNovo(const std::string& className, void*) {
    auto dm = CriarDataModule(className, "");
    TnDMPowerParam& p = dm->AsPowerParam();  // raises when it is not a query module
    // Ownership moves from the base pointer to a derived one only after AsPowerParam succeeded, so
    // on a throw dm still deletes the module.
    dm.release();
    return std::unique_ptr<TnDMPowerParam>(&p);
}

std::unique_ptr<TnDataModule> CriarDM(const std::string& className, void*, const std::string& texto) {
    auto dm = CriarDataModule(className, texto);
    // With empty text the module must be a table module; with text, any registered module is
    // returned.
    if (texto.empty()) dm->AsClientDataSet();  // raises when it is not a table module
    return dm;
}

}  // namespace korm
