// The reference for the program's start-up and memory: an empty window of
// the same size on the same class library, and nothing else.
#include "platform/vcl/vcl.h"

class TReferenceForm : public TForm {
 public:
  explicit TReferenceForm(TComponent* Owner) : TForm(Owner) {
    Caption = "Brennick Bench Reference";
    Width = 549;
    Height = 406;
  }
};

int main() {
  Application->Initialize();
  TReferenceForm* form = nullptr;
  Application->CreateForm<TReferenceForm>(&form);
  Application->Run();
  return 0;
}
