// The port menu names the device behind each COM number. The machine's ports
// are looked for again each time the menu opens, so an adapter plugged in
// meanwhile is there to choose.
#include "console/PortLabels.h"
#include "window/MainWindow.h"

void TForm1::COMPort1Click(TObject*) {
  ports::RemakePortMap();
  LabelPortItems();
}

void TForm1::LabelPortItems() {
  for (int n = 0; n < 4; ++n) {
    PortMenuItem(n)->Caption = PortItemCaption(n + 1, ports::DeviceOfPort(n + 1)).c_str();
  }
}
