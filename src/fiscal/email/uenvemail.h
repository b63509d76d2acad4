#pragma once
// The one mail sender of the back office: a small borderless window that shows the steps of one
// sending. The caller creates it (into fEnvEmail), fills the public fields, calls enviar once
// and frees it. Every message has the same layout: a fixed header, the caller's HTML lines, the
// sending date and time, a confidentiality notice and the footer, as HTML and as the plain text
// a mail reader shows of it (the alternative for readers without HTML).
//
// Server settings come from `cli` (TDM::PegaDadosEmi of the issuing branch): "SSL" tries STARTTLS
// on the plain port (explicit TLS, when the server offers it; with a user name to log in with, a
// server without it is refused before the log-in), "TLS" requires STARTTLS (it wins when both are
// ticked); with neither the message goes without TLS and without log-in. So the password never
// crosses the network in clear text. The server's certificate is checked against the system's
// authorities, or the CA file of the installation's [EMAIL] ArquivoCA (core/funcs/instalacao.h).
// The blind copy of `cco` "S" goes to the installation's [EMAIL] Arquivo mailbox. An address that
// is no mailbox (recipients, copies, sender, the archive mailbox: a control character in it, or a
// text cut before its domain) stops the sending before anything goes out, named in the message
// "Endereço de e-mail inválido: ...", and enviar returns false.
#include <string>
#include <string_view>

#include "core/dm/ustructs.h"
#include "core/funcs/email.h"
#include "platform/rtl/classes.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TfEnvEmail : public TForm {
public:
  explicit TfEnvEmail(TComponent* owner = nullptr);

  TPanel panSta{this, "panSta"};
  TLabel labEma{this, "labEma"};
  TLabel labAss{this, "labAss"};
  TImage img{this, "img"};

  // The calling protocol (values after creation as FormCreate sets them).
  TCli cli;
  std::string email;            // recipients, separated by ";"
  std::string cc;               // copy recipients, separated by ";"
  std::string cco = "N";        // "S": a blind copy to the installation's archive mailbox
  std::string assunto;
  const TStringList* corpo = nullptr;   // HTML lines, owned by the caller
  std::string arq;              // one file to attach (full path), left out when it does not exist
  std::vector<std::string> arqs;   // further files to attach (full paths); a missing one fails the sending
  bool mstErro = true;          // a message box when sending fails

  void FormCreate(TObject* Sender);
  // Sends the prepared message: true when the server accepted it; false at once (nothing shown)
  // without a recipient, false after any failure (the window hidden, the error shown when
  // mstErro is set).
  bool enviar();

  // The HTML lines of the message, with the sending moment given.
  std::vector<std::string> LinhasHtml(TDateTime agora) const;

private:
  void Status(const std::string& texto);
};

extern TfEnvEmail* fEnvEmail;

// A value put into the HTML lines of a mail (a name, an address, a number), as HTML text: "&",
// "<", ">" and quotes escaped (control characters become blanks), so "Bar & Lanches <Ze>" reads
// as typed and no link or picture in a stored name ever becomes markup. Every line built from
// data goes through it.
std::string TextoHtml(std::string_view texto);

// HTML lines as plain text: "<br>" breaks the line, other tags and the line breaks of the source
// show nothing, entities are decoded, blanks run together; lines end in CR LF, and runs of empty
// lines become one.
std::string TextoDoHtml(const std::vector<std::string>& linhas);

// The recipients of a text separated by ";", without surrounding blanks, empty pieces left out.
std::vector<std::string> SeparaEnderecos(const std::string& lista);
// The first of those recipients that is no mailbox (EnderecoEmailAceitavel, platform/net), as
// written; "" when every one is one.
std::string EnderecoInvalido(const std::string& lista);

// The sender as the core's screens reach it (core/funcs/email.h): the window created into
// fEnvEmail, filled, enviar, freed. The program joins it with LigaEnvioEmail(EnviaPorEnvEmail).
bool EnviaPorEnvEmail(const TEmailEnvio& m);
