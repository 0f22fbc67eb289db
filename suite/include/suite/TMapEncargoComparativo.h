// Field map of the comparison dataset of TVaelServicosEncargo::ListarEncargosComparativos: binds
// each member to the column of the same name (korm::FieldMapper::MapearFields; a missing
// column raises EDatabaseError naming it). The fields belong to the dataset and are valid
// while it lives.
#pragma once

#include "dataaccess/fieldmapper.h"
#include "dataaccess/sql.h"

namespace vael::suite {

class TMapEncargoComparativo : public korm::TnFieldMap {
public:
    korm::TField* ChaveLancamento = nullptr;
    korm::TField* CodigoEstab = nullptr;
    korm::TField* Descrisao = nullptr;
    korm::TField* NumeroBem = nullptr;
    korm::TField* Adicao = nullptr;         // read as text
    korm::TField* DataAquisicao = nullptr;  // date
    korm::TField* ValorFiscal = nullptr;
    korm::TField* ValorSocietario = nullptr;
    korm::TField* ValorJusto = nullptr;
    korm::TField* ContaContabil = nullptr;  // text
    korm::TField* DepreciacaoFiscal = nullptr;
    korm::TField* DepreciacaoSocietaria = nullptr;
    korm::TField* DepreciacaoJusta = nullptr;

    void DeclararCampos(korm::TFieldBinder& b) override {
        b.Campo("ChaveLancamento", ChaveLancamento);
        b.Campo("CodigoEstab", CodigoEstab);
        b.Campo("Descrisao", Descrisao);
        b.Campo("NumeroBem", NumeroBem);
        b.Campo("Adicao", Adicao);
        b.Campo("DataAquisicao", DataAquisicao);
        b.Campo("ValorFiscal", ValorFiscal);
        b.Campo("ValorSocietario", ValorSocietario);
        b.Campo("ValorJusto", ValorJusto);
        b.Campo("ContaContabil", ContaContabil);
        b.Campo("DepreciacaoFiscal", DepreciacaoFiscal);
        b.Campo("DepreciacaoSocietaria", DepreciacaoSocietaria);
        b.Campo("DepreciacaoJusta", DepreciacaoJusta);
    }
};

}  // namespace vael::suite
