#include "core/ncm/uatuncm.h"

#include <chrono>
#include <future>

#include "core/dm/udm.h"
#include "platform/ui/dialogs.h"

TFAtuNCM* FAtuNCM = nullptr;

TFAtuNCM::TFAtuNCM(TComponent* owner) : TForm(owner) {
  Name = "FAtuNCM";
  Caption = "Atualização NCM/SH - WEB";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 480;
  Height = 220;
  KeyPreview = true;

  labNota.SetParent(this);
  labNota.SetBounds(12, 10, 450, 70);
  labNota.WordWrap = true;
  labNota.Caption =
      "Esta atualização carrega somente os códigos NCM válidos e suas descrições, a partir da base de dados "
      "remota da Receita Federal, e pode levar alguns minutos.\r\nAo final, emita o relatório de Auditoria de "
      "Produtos para conferir os produtos com NCM fora da tabela.";
  labMen.SetParent(this);
  labMen.SetBounds(12, 90, 450, 16);
  labMen.Font.Style = fsBold;
  prb.SetParent(this);
  prb.SetBounds(12, 112, 450, 18);
  cmdAtu.SetParent(this);
  cmdAtu.Caption = "Atualizar";
  cmdAtu.SetBounds(192, 144, 96, 28);
  cmdAtu.TabStop = true;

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
    Application->ProcessMessages();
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
