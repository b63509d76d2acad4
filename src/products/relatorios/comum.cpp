#include "products/relatorios/comum.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/filiais.h"
#include "core/menu/instancia.h"
#include "core/pessoa/codigopessoa.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/cadastro/uprecad.h"

namespace prd::rel {

std::function<void(int, int)> AbreLinhaCotacao;

void Preenche(TComboBox& cmb, const std::string& sql, const char* chave, const char* exibe,
              const std::string& primeiro) {
  cmb.Clear();
  cmb.Items.Add(primeiro);
  if (DM->FazInterno(sql, 'A')) {
    TSQLQuery& q = DM->qrInterno;
    for (q.First(); !q.Eof(); q.Next()) {
      const int i = cmb.Items.Add(udm::Txt(q, exibe));
      cmb.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, chave), ""));
    }
    q.Close();
  }
  cmb.SetItemIndex(0);
}

int ChaveEscolhida(const TComboBox& cmb) {
  const int i = cmb.ItemIndex();
  if (i <= 0 || i >= cmb.Items.Count()) return 0;
  auto g = cmb.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

void ListaFiliais(TComboBox& cmb) {
  Preenche(cmb, "select FilCod,FilRed from cdfil000 order by FilCod", "FilCod", "FilRed", "TODAS");
}

TFilialDoRelatorio FilialDoRelatorio(const TComboBox& cmbFil) {
  const int fil = FilialDoItem(cmbFil);
  return {NomeDasFiliais(fil), fil == 0 ? "Todas as filiais" : "Filial: " + Trim(cmbFil.Text())};
}

void ListaTodos(TComboBox& cmb, TSQLQuery& q, const char* campo) {
  cmb.Clear();
  cmb.Items.Add("TODOS");
  q.Close();
  try {
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) cmb.Items.Add(udm::Txt(q, campo));
  } catch (const std::exception&) {
    // An unreadable list leaves "TODOS" alone: the report still lists everything.
  }
  q.Close();
  cmb.SetItemIndex(0);
}

void ListaCotacoes(TComboBox& cmb, const std::string& primeiro) {
  cmb.Clear();
  cmb.Items.Add(primeiro);
  if (DM->FazInterno("select CotNum,CotDsc from cdcot000 where CotSit=" + QuotedStr("A") + " order by CotDsc", 'A')) {
    TSQLQuery& q = DM->qrInterno;
    for (q.First(); !q.Eof(); q.Next()) {
      const int num = udm::Int(q, "CotNum");
      const int i = cmb.Items.Add(FormatFloat("00000", num) + " " + udm::Txt(q, "CotDsc"));
      cmb.Items.SetObject(i, std::make_shared<TGener>(num, ""));
    }
    q.Close();
  }
  cmb.SetItemIndex(0);
}

void AlternaCotacao(TForm& f, TGroupBox& grb, TLabel& lab, TComboBox& cmb, const std::string& primeiro) {
  if (f.Height == 543) {
    grb.SetVisible(false);
    f.Height = 500;
    lab.Caption = "ATIVA COTAÇÃO";
    cmb.SetItemIndex(0);
  } else {
    lab.Caption = "DESATIVA COTAÇÃO";
    ListaCotacoes(cmb, primeiro);
    f.Height = 543;
    grb.SetVisible(true);
  }
}

bool AbreCadastro(int acao, int cod, double vndUnt) {
  TInstancia<TFPreCad> cad(FPreCad);
  cad->acao = acao;
  cad->cod = cod;
  cad->vndUnt = Currency(vndUnt);
  cad->ShowModal();
  return cad->cmdOK.ModalResult == mrOk;
}

TCampoFornecedor::TCampoFornecedor(TPessoa& fornec, TNumEdit& cod, TEdit& nom, TAbrePesquisa abre)
    : fornec_(fornec), cod_(cod), nom_(nom) {
  fornec_.PFC = "F";
  // The key that opens the search opens it with it (the keys typed after it go on into the
  // search); other keys are typed as the code. The supplier chosen is shown as Enter shows it.
  cod_.OnKeyPress = [this, abre](TObject*, TChar& key) {
    fornec_.PFC = "F";
    if (PesquisaPelaCaixa(fornec_, cod_, key, abre) > 0) Confere();
  };
  // A code refused by Enter keeps the focus (and so the key goes no further).
  cod_.OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN && !Confere()) key = 0;
  };
  // Leaving the code by Tab or a click checks it as Enter does; leaving the screen (Esc) does not.
  cod_.OnExit = [this](TObject*) {
    const TForm* f = cod_.ParentForm();
    if (f && f->ModalResult() != mrNone) return;
    Confere();
  };
}

bool TCampoFornecedor::FormKeyDown(TWinControl* ativo, WORD& Key) {
  if (Key != VK_ESCAPE || ativo != &cod_) return false;
  Key = 0;
  cod_.SetValue(0);
  nom_.SetText("");
  fornec_.Limpa();
  return true;
}

bool TCampoFornecedor::Confere() {
  const int c = CodigoDigitado(cod_.Text());
  fornec_.PFC = "F";
  if (c == 0) {
    fornec_.Limpa();
    nom_.SetText("");
    return true;
  }
  std::string nome;
  if (c < 0 || fornec_.buscaCod(c) != 0) {
    fornec_.Limpa();
  } else {
    nome = fornec_.nom;
    // A supplier kept before the person register has only its legal name.
    if (nome.empty() && DM->FazInterno("select ForRaz from cdfor000 where ForCod=" + std::to_string(c), 'A'))
      nome = udm::Txt(DM->qrInterno, "ForRaz");
  }
  nom_.SetText(nome);
  if (!nome.empty()) return true;
  return RecusaCodigo(cod_, "Fornecedor não conhecido");
}

}  // namespace prd::rel
