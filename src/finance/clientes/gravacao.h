#pragma once
// The writes of the customer register that must be whole or nothing: the customer's save (person,
// customer row and, after a switch of "InterFiliais", the running balances recomputed) and the
// replacement of the customer's photo.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/imagem.h"

class TDM;
class TPessoa;
class TSQLQuery;

// Saves the customer; with `trocouIfi` the account balances are recomputed (over all branches
// from the earliest move when the account spans them, else branch by branch). "" when saved;
// otherwise the message for the operator, and nothing was written: the object's codes are back
// to what they were.
std::string GravaCliente(TDM& dm, TPessoa& cli, bool trocouIfi);

// Any picture file's bytes (JPEG, PNG or BMP, told by their content) stored as the customer's
// photo, as JPEG; "" when stored, else the message (the former photo is kept). `nome` is the
// file's, named when its picture is refused ("" for a camera's frame).
std::string GravaFotoCliente(TDM& dm, int cliCod, std::string_view arquivo, const std::string& nome = {});

// The same for any register's photo: the picture decoded by its content, brought down to at
// most `kLadoDaFoto` pixels on its longer side (proportions kept), written as JPEG by `apaga`
// (the statement removing the former photo) and then `grava` (with :cod and :fot), both in one
// transaction. "" when stored, else the message naming the file (`nome`, when there is one) and
// the cause (the former photo is kept).
std::string GravaFoto(TDM& dm, const std::string& apaga, TSQLQuery& grava, int cod, std::string_view arquivo,
                      const std::string& nome = {});

// The registers show a photo in a box of about 200 x 150 pixels; a photo is kept at five times
// that, room for a zoom, whatever size the camera made it (a 1024 x 768 JPEG takes a few
// hundred KB).
inline constexpr int kLadoDaFoto = 1024;

// The bytes of a picture file a person chose for a register's photo: only a plain file (a pipe
// or a device is refused at once, never waited on) of at most `kMaiorFoto`, as every picture
// file is read (LeBytesDeImagem). "" when read, else the message for the operator.
inline constexpr int64_t kMaiorFoto = kMaiorArquivoDeImagem;
std::string LeArquivoDeFoto(const std::string& caminho, std::string& bytes);
