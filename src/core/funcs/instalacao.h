#pragma once
// Settings of one installation that live outside the database and outside the code: addresses
// of outside services and mailboxes, in "c:\pelmo\quirel\dat\quirel.ini" (mapped like every
// Windows path). Sections and keys in use:
//   [NCM]   Origem      where the NCM table update reads the federal revenue's list: an
//                       "https://" (or "http://") address, or a file
//   [EMAIL] Suporte     recipient of the configuration's test e-mail
//           SuporteCC   its copy recipient
//           ArquivoCA   CA file (PEM) for the mail server's certificate, a path written as the
//                       installation writes its paths ("c:\pelmo\quirel\cert\ac.pem")
#include <string>

std::string ArquivoInstalacao();
// The value, blanks around it removed; "" when the file, section or key is missing.
std::string ConfigInstalacao(const std::string& secao, const std::string& chave);
