#include "core/ncm/uatuncm.h"

#include <chrono>
#include <future>

#include "core/dm/udm.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "uatuncm.form.h"

TFAtuNCM* FAtuNCM = nullptr;

TFAtuNCM::TFAtuNCM(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::uatuncm, formfiles::uatuncm_file);
  cmdAtu.OnClick = Method(this, &TFAtuNCM::cmdAtuClick);
  OnCreate = Method(this, &TFAtuNCM::FormCreate);
  OnKeyDown = Method(this, &TFAtuNCM::FormKeyDown);
  OnCloseQuery = Method(this, &TFAtuNCM::FormCloseQuery);
}

void TFAtuNCM::FormCreate(TObject*) {
  labMen.Caption = "";
  prb.SetPosition(0);
}

void TFAtuNCM::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  if (!trabalhando_ && prb.Position() == 0) Close();
}

// The list is being fetched or written: closing now would leave the work without its screen.
void TFAtuNCM::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !trabalhando_; }

void TFAtuNCM::cmdAtuClick(TObject*) {
  if (cmdAtu.Caption == "SAIR") {
    Close();
    return;
  }
  if (trabalhando_) return;
  trabalhando_ = true;
  cmdAtu.SetEnabled(false);
  try {
    Atualiza();
  } catch (...) {
    trabalhando_ = false;
    cmdAtu.SetEnabled(true);
    throw;
  }
  trabalhando_ = false;
  cmdAtu.SetEnabled(true);
  // A close asked for while the work ran (the window's button) is dropped: the operator sees
  // how it ended and leaves with "SAIR".
  if (ModalResult() != mrNone) SetModalResult(mrNone);
}

void TFAtuNCM::Atualiza() {
  labMen.Caption = "Aguarde Conexão...";
  Application->ProcessMessages();
  // The list is fetched and read whole before anything is written; the screen keeps painting
  // while it arrives.
  std::vector<TItemNCM> lista;
  try {
    TListaNCM componente = NCM;
    auto busca = std::async(std::launch::async, [componente] { return componente.ObterLista(); });
    while (busca.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) Application->ProcessMessages();
    lista = busca.get();
  } catch (const ENCMConexao& e) {
    GravaLogErro("Con", "NCM: " + (NCM.Origem.empty() ? std::string("[NCM] Origem") : NCM.Origem), e);
    labMen.Caption = "";
    ShowMessage("Conexão não disponível !!!");
    return;
  }
  if (lista.empty()) {
    labMen.Caption = "";
    ShowMessage("Lista NCM vazia, base local mantida !!!");
    return;
  }

  labMen.Caption = "Atualizando base local...";
  prb.SetMin(0);
  prb.SetMax(int(lista.size()));
  prb.SetPosition(0);
  Application->ProcessMessages();
  const bool ok = AtualizaTabelaNCM(*DM, lista, [this](int feitos) {
    prb.SetPosition(feitos);
    Application->ShowProgress(feitos, prb.Max());
  });
  prb.SetPosition(0);
  if (!ok) {
    labMen.Caption = "";
    ShowMessage("Falha ao gravar a tabela NCM, base local mantida !!!");
    return;
  }
  labMen.Caption = "Base Atualizada...";
  cmdAtu.Caption = "SAIR";
}
