// A report plug-in that uses the suite only by class name, as the report plug-ins do: for each
// company of the main query result it lists the analytic accounts of the fixed-asset chart
// module with the description the chart module gives for them, one line of section 2 each
// ("<company> <classification> <description>").
#include <string>

#include "dataaccess/datamodule.h"
#include "frame/nrwBaseDllReg.h"

class TSuitePlugin : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TSuitePlugin)

    std::string Versao() override { return "[versao: 1.0.0.0]"; }

    void ImprimirInterno() override {
        // The frame's Imprimir publishes the main query result for the run: nothing to open here.
        auto plano = korm::CriarDM("TDrunDCPlanoEspec", nullptr, "");
        korm::TnDMClientDataSet& contas = plano->AsClientDataSet();
        for (Query->First(); !Query->Eof(); Query->Next()) {
            const int empresa = Query->FieldByName("CODIGOEMPRESA").AsInteger();
            auto imob = korm::CriarDM("TDrunDCPlanoEspecImob", nullptr, "");
            korm::TnClientDataSet& ds = *imob->AsClientDataSet().ClientDataSet();
            imob->AsClientDataSet().Abrir();
            for (ds.First(); !ds.Eof(); ds.Next()) {
                if (ds.FieldByName("TIPOCONTA").AsInteger() != 2) continue;
                contas.Abrir();
                korm::TnClientDataSet& c = *contas.ClientDataSet();
                const std::string descricao = c.FindKey({empresa, ds.FieldByName("ContaCtb").AsFloat()})
                                                  ? c.FieldByName("DESCRCONTAAUX").AsString()
                                                  : std::string();
                RepParam("tLinha",
                         std::to_string(empresa) + " " + ds.FieldByName("CLASSIFCONTA").AsString() + " " + descricao);
                RepPrintSection(2);
            }
        }
    }
};

VAEL_REGISTER_REPORT(TSuitePlugin)
