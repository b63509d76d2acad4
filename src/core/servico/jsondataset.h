#pragma once
// JSON dataset: the form in which the companion service returns a result set inside one text
// parameter (the `lista` of the stock-movement, NF-e event and code-table events). This reader is
// the only place that knows the form; the screens load a `lista` whole with JsonParaDataSet.
//
// The text is one JSON object with the column definitions first, then the rows:
//
//   {
//     "fields": [ {"name": "NotSeq",    "type": "integer"},
//                 {"name": "NotEveMsk", "type": "string"},
//                 {"name": "NotDat",    "type": "datetime"} ],
//     "rows":   [ [1, "Carta de Correção", "2024-03-05 10:30:00"],
//                 [2, "Cancelamento",      null] ]
//   }
//
// - "fields": an array, in column order, of objects with "name" (unique, compared without regard
//   to case) and "type", one of:
//     "string"   text                       "memo"     long text
//     "integer"  32-bit integer             "largeint" 64-bit integer
//     "float"    floating point             "currency" amount (a JSON number, decimal point)
//     "boolean"  true / false
//     "date"     text "yyyy-mm-dd"          "time"     text "hh:nn:ss"
//     "datetime" text "yyyy-mm-dd hh:nn:ss" (a date alone is accepted as midnight)
//     "blob"     bytes as Base64 text
// - "rows": an array of rows; each row an array with exactly one value per field, in field order.
//   Numbers are JSON numbers, texts JSON strings (UTF-8), null is a null value of any type.
//   Anything else (a wrong count, a text where a number belongs, an unknown type) makes the whole
//   text invalid: nothing is loaded from half a result.
#include <string>
#include <string_view>

#include "platform/db/db.h"

// A text that is not a JSON dataset; the message says what and where, in Portuguese.
class EJsonDataSet : public Exception {
  using Exception::Exception;
};

// Loads the result set into the dataset in full mode: its fields are created from the definitions
// (any earlier fields and rows are dropped) and the cursor stands on the first row.
// EJsonDataSet when the text is not a JSON dataset; the dataset is then left closed and empty.
void JsonParaDataSet(std::string_view json, TClientDataSet& ds);

// True when the text is a JSON dataset; otherwise false with the reason in `erro`.
bool JsonDataSetValido(std::string_view json, std::string& erro);
