#pragma once
// TNFeR: reads the XML text of an NF-e (a bare NFe or an nfeProc with its authorisation
// protocol; layouts 2.00, 3.10 and 4.00) into a TNFe, group by group, through TLeitor's text
// search. Absent groups and fields are tolerated: the model keeps what it had. It validates
// nothing against the schema, but it refuses to present as read what it could not read:
//  - the Id and the versao must be attributes of infNFe itself;
//  - a protocol whose key is not this document's is not taken: the document reads as not
//    authorised and the reason is in MotivoProtocoloRecusado and in the alerts;
//  - items that cannot be found or cut out are reported as alerts, never passed over in silence.
#include <string>
#include <utility>

#include "nfe/leitor.h"
#include "nfe/nfe.h"
#include "platform/rtl/classes.h"

namespace nfe {

class TNFeR {
public:
  explicit TNFeR(TNFe& AOwner) : FNFe(&AOwner) {}

  // The caller puts the XML text into Leitor().SetArquivo before LerXml.
  TLeitor& Leitor() { return FLeitor; }
  TNFe& NFe() { return *FNFe; }

  // Reads the text into the document; true when the reading ran to the end. Raises Exception
  // "Não encontrei o atributo: Id" / "Não encontrei o atributo: versao" when infNFe lacks them,
  // and the platform's EConvertError for dates, item numbers and the like that are no numbers.
  bool LerXml();

  // What the last LerXml could not settle, one Portuguese line each; empty when it read the
  // document whole.
  const TStringList& ListaDeAlertas() const { return FAlertas; }
  // Why the protocol in the text was not taken as the document's; empty when it was, or when the
  // text held none.
  const std::string& MotivoProtocoloRecusado() const { return FMotivoProtocolo; }

private:
  // A decimal field as read: a double where the model keeps a double, a Currency where it keeps
  // an amount (TValorLido::AsCurrency: the same value Currency(double) gives, taken from the
  // digits).
  class TDecimal {
  public:
    explicit TDecimal(TValorLido v) : FValor(std::move(v)) {}
    operator double() const { return FValor.AsFloat(); }
    operator Currency() const { return FValor.AsCurrency(); }

  private:
    TValorLido FValor;
  };

  // Field reads on the group cut out last.
  std::string Texto(std::string_view tag);
  std::string Bruto(std::string_view tag);
  int Inteiro(std::string_view tag);
  std::string DigitosComoTexto(std::string_view tag);
  TDecimal Decimal(std::string_view tag);
  TDateTime Data(std::string_view tag);
  TDateTime DataHora(std::string_view tag);
  TDateTime Hora(std::string_view tag);
  template <class E>
  E Codigo(E (*conversao)(bool&, std::string_view), std::string_view tag) {
    bool ok = false;
    return conversao(ok, Texto(tag));
  }
  bool Achou(int nivel, std::string_view tag, int item = 1);
  // A repeated group: the list emptied, then one entry per occurrence cut out at that level,
  // read by `lerEntrada` while that occurrence is the group.
  template <class Lista, class F>
  void LerRepetidos(Lista& lista, int nivel, std::string_view tag, F&& lerEntrada) {
    lista.Clear();
    for (int n = 1; Achou(nivel, tag, n); ++n) lerEntrada(lista.New());
  }
  // A whole number written as text, within Integer; EConvertError otherwise.
  static int InteiroDoTexto(const std::string& texto);
  void Alertar(std::string texto);

  void LerIdentificacao();
  void LerIde();
  void LerNFref();
  void LerParticipantes();
  void LerItens();
  void LerItem(TDetCollectionItem& det);
  void LerProd(TProd& prod);
  void LerDetalhesProd(TProd& prod);
  void LerImposto(TDetCollectionItem& det);
  void LerTotal();
  void LerTransp();
  void LerCobr();
  void LerPagamento();
  void LerInfAdic();
  void LerExportaCompraCana();
  void LerAssinatura();
  void LerProtocolo();

  TLeitor FLeitor;
  // The items are read each from a text of its own: the document's reader stays as it was, its
  // text and the index of its tags, while this one (and its room) serves the items in turn.
  TLeitor FLeitorItens;
  TNFe* FNFe;
  double FVersao = 2;   // the layout version the version tests compare with 3 and 4
  char FAspas = '"';    // the document's quote character
  TStringList FAlertas;
  std::string FMotivoProtocolo;
};

}  // namespace nfe
