#pragma once
// TFMstADB: the small window that names the step of the schema upgrade while the step runs.
#include <string>

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TFMstADB : public TForm {
public:
  explicit TFMstADB(TComponent* owner = nullptr);

  TImage img{this};
  TPanel panTit{this};
  TPanel panIns{this};      // caption above the installed version
  TPanel panAtu{this};      // caption above the current version
  TPanel panVrsIns{this};
  TPanel panVrsAtu{this};

  // Shows the window (not modal) with the two versions and lets it paint once.
  void Fala(const std::string& instalada, const std::string& atual);
};

extern TFMstADB* FMstADB;
