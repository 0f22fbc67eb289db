/*
 * Builds a company's tree of plan items, one tree each for accounts, cost centres or physical
 * locations, and adds up the records posted to it. Montar turns the flat rows from CarregarArvore
 * into nodes linked to their parents and children and indexed by code. TPlano::AdicionarValor adds
 * each record's value and balance to its node and to every ancestor, and flags them as received.
 * Reports read the tree through TItemPlano views, which keep the tree alive and list only received
 * nodes.
 */
#include "suite/TPlanoServicos.h"

#include <cmath>
#include <map>
#include <vector>

#include "EncargosAlocacao.h"
#include "runtime/convert.h"
#include "runtime/core.h"

namespace vael::suite {

namespace {

struct TNo;
using TNoPtr = std::shared_ptr<TNo>;

// One node of the tree. Listed once it, or an item below it, received a record.
struct TNo {
    double codigo = 0;
    std::string classif, descr;
    short tipo = 2;
    double valor = 0, saldo = 0;
    // Set by AdicionarValor on the node and all its ancestors. Listar shows only flagged nodes.
    bool recebeu = false;
    // Null for a root. AdicionarValor walks this chain up to the root.
    TNo* pai = nullptr;
    std::vector<TNoPtr> filhos;  // classification order
};

struct TArvore {
    std::vector<TNoPtr> raizes;
    std::map<double, TNoPtr> porCodigo;
};

// The node as the reports see it. Its list of children is built when asked, from the nodes
// listed at that moment.
class TItemPlano final : public IItemPlano {
public:
    TItemPlano(std::shared_ptr<const TArvore> dono, const TNo* no) : dono_(std::move(dono)), no_(no) {}

    // Built on every call, so records added after an earlier call show up here.
    std::shared_ptr<IList<IItemPlano>> Filhos() const override { return Listar(dono_, no_->filhos); }
    double CodigoItem() const override { return no_->codigo; }
    // For example, classification "1.01" and description "Caixa" give "1.01 - Caixa".
    std::string ClassificacaoItem() const override { return no_->classif + " - " + no_->descr; }
    short TipoItem() const override { return no_->tipo; }
    double TotalValor() const override { return no_->valor; }
    double TotalSaldo() const override { return no_->saldo; }

    static std::shared_ptr<IList<IItemPlano>> Listar(const std::shared_ptr<const TArvore>& dono,
                                                     const std::vector<TNoPtr>& nos) {
        auto lista = std::make_shared<TList<IItemPlano>>();
        // An unflagged node has no flagged node below it, since any record marks the whole path up
        // to its root. Skipping it therefore drops its whole branch.
        for (const TNoPtr& n : nos)
            if (n->recebeu) lista->Add(std::make_shared<TItemPlano>(dono, n.get()));
        return lista;
    }

private:
    std::shared_ptr<const TArvore> dono_;  // the tree lives as long as an item is held
    const TNo* no_;
};

class TPlano final : public IPlano {
public:
    explicit TPlano(std::shared_ptr<TArvore> arvore) : arvore_(std::move(arvore)) {}

    std::shared_ptr<IList<IItemPlano>> Itens() const override { return TItemPlano::Listar(arvore_, arvore_->raizes); }

    void AdicionarValor(const TRecInfoValorPlano& r) override {
        auto it = arvore_->porCodigo.find(r.CodigoItem);
        // An unknown code raises before any node is changed.
        if (it == arvore_->porCodigo.end())
            throw rtl::Exception("Plano: o código " + rtl::FloatToStr(r.CodigoItem) +
                                 " não pertence à árvore da empresa.");
        // For example, 10 posted on a leaf two levels down adds 10 to the leaf, its parent and the
        // root.
        for (TNo* n = it->second.get(); n != nullptr; n = n->pai) {
            n->recebeu = true;
            n->valor += r.ValorItem;
            n->saldo += r.SaldoItem;
        }
    }

private:
    std::shared_ptr<TArvore> arvore_;
};

std::shared_ptr<IPlano> Montar(detail::TAlocacao alocacao, double codigoEmpresa) {
    // The code is rounded to the nearest integer, so 12.0 becomes 12.
    const std::vector<detail::TNoArvore> linhas =
        detail::CarregarArvore(alocacao, static_cast<int>(std::llround(codigoEmpresa)));
    auto arvore = std::make_shared<TArvore>();
    std::vector<TNoPtr> nos;
    nos.reserve(linhas.size());
    // Nodes come in classification order, so each parent's children are appended in print order.
    for (const detail::TNoArvore& l : linhas) {
        auto n = std::make_shared<TNo>();
        n->codigo = l.codigo;
        n->classif = l.classif;
        n->descr = l.descr;
        n->tipo = l.tipo;
        if (l.pai >= 0) {
            // The parent index must point to a row read earlier, because it indexes nodes already
            // built.
            n->pai = nos[static_cast<std::size_t>(l.pai)].get();
            nos[static_cast<std::size_t>(l.pai)]->filhos.push_back(n);
        } else {
            arvore->raizes.push_back(n);
        }
        arvore->porCodigo[n->codigo] = n;
        nos.push_back(n);
    }
    return std::make_shared<TPlano>(arvore);
}

}  // namespace

std::shared_ptr<IPlano> TPlanoServicos::NovoPlanoConta(double codigoEmpresa) {
    return Montar(detail::TAlocacao::Conta, codigoEmpresa);
}

std::shared_ptr<IPlano> TPlanoServicos::NovoPlanoCentroCusto(double codigoEmpresa) {
    return Montar(detail::TAlocacao::CentroCusto, codigoEmpresa);
}

std::shared_ptr<IPlano> TPlanoServicos::NovoPlanoLocalFisico(double codigoEmpresa) {
    return Montar(detail::TAlocacao::LocalFisico, codigoEmpresa);
}

}  // namespace vael::suite
