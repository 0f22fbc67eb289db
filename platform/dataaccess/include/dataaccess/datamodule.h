// Data modules: objects made by class name from a registry. A query module (TnDMPowerParam)
// has a parameter list, runs with ExecutarConsulta and exposes its result datasets as named
// components that keep their identity across runs. A table module (TnDMClientDataSet) holds
// one dataset that Abrir loads when it is not active. The concrete suite modules register
// themselves; class names chosen from user text only ever select a registered class.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/params.h"
#include "dataset/dataset.h"

namespace korm {

class TnDMPowerParam;
class TnDMClientDataSet;

class TnDataModule {
public:
    virtual ~TnDataModule() = default;
    // The registered class name the module was made under ("" when made directly).
    const std::string& ClassName() const { return className_; }
    // The creation text given to CriarDM ("" otherwise).
    const std::string& Texto() const { return texto_; }

    // Result dataset by component name, ignoring case; nullptr when there is none.
    TnClientDataSet* FindComponent(const std::string& name) const;
    // Same, but a missing name raises rtl::Exception naming it and the class.
    TnClientDataSet& Componente(const std::string& name) const;

    // Checked casts; the wrong kind raises rtl::EInvalidCast naming the class.
    TnDMPowerParam& AsPowerParam();
    TnDMClientDataSet& AsClientDataSet();

    // Connection used by the module's queries; the process default when none was set.
    void SetConnection(std::shared_ptr<TConnection> c) { connection_ = std::move(c); }
    TConnection* Connection() const;

protected:
    // Adds an owned result dataset with that component name.
    TnClientDataSet& AddComponent(const std::string& name);
    // Runs a SELECT into an existing component (same object; its fields are defined anew).
    // Values bind the ":name" placeholders like ExecutarSQL's.
    void Preencher(TnClientDataSet& target, const std::string& sql, const rtl::VariantArray& values = {});

private:
    friend std::unique_ptr<TnDataModule> CriarDataModule(const std::string&, const std::string&);
    std::string className_, texto_;
    std::vector<std::unique_ptr<TnClientDataSet>> components_;
    std::shared_ptr<TConnection> connection_;
};

class TnDMPowerParam : public TnDataModule {
public:
    TnDMParams& Params() { return params_; }
    virtual void ExecutarConsulta() = 0;

protected:
    // Runs a SELECT into a component, each ":name" taking the parameter of that name.
    void PreencherComParams(TnClientDataSet& target, const std::string& sql);

private:
    TnDMParams params_;
};

class TnDMClientDataSet : public TnDataModule {
public:
    TnDMClientDataSet();
    // The module's dataset (component "nClientDataSet").
    TnClientDataSet* ClientDataSet() const { return ds_; }
    // Loads the dataset when it is not active; nothing otherwise.
    void Abrir();

protected:
    // Fills ClientDataSet() (for instance with Preencher); called by Abrir.
    virtual void Carregar(TnClientDataSet& ds) = 0;

private:
    TnClientDataSet* ds_;
};

using TDataModuleFactory = std::function<std::unique_ptr<TnDataModule>()>;

// Registers (or replaces) a class by name; names compare ignoring case.
void RegisterDataModule(const std::string& className, TDataModuleFactory factory);
bool DataModuleRegistered(const std::string& className);

// Makes a registered module; an unknown name raises rtl::Exception
// "Classe de módulo de dados não registrada: '<name>'".
std::unique_ptr<TnDataModule> CriarDataModule(const std::string& className, const std::string& texto);

// A new query module of that class (a table module under that name raises EInvalidCast).
std::unique_ptr<TnDMPowerParam> CriarDMNovo(const std::string& className, void* action = nullptr);
// A new module of that class. With an empty text it must be a table module (TnDMClientDataSet);
// with a text (such as "Relatorio") the module is returned as registered, kept in Texto().
std::unique_ptr<TnDataModule> CriarDM(const std::string& className, void* action, const std::string& texto);

// Static registration helper: `static TDataModuleRegistrar<TMyModule> reg("TMyModule");`
template <class T>
struct TDataModuleRegistrar {
    explicit TDataModuleRegistrar(const std::string& name) {
        RegisterDataModule(name, [] { return std::unique_ptr<TnDataModule>(new T()); });
    }
};

}  // namespace korm
