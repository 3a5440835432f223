// The window timer on QTimer. It runs from its creation with an interval of
// 1000 ms until disabled. Setting the interval it has leaves the running
// count alone; QTimer restarts on every setInterval, so the value is
// compared first.
#include <QTimer>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtApplication.h"

struct TTimer::Impl {
  QTimer timer;
  unsigned interval = 1000;
  bool enabled = true;

  // A timer with interval 0 does not run, as in the class library.
  void Update() {
    if (enabled && interval > 0) {
      timer.start(static_cast<int>(interval));
    } else {
      timer.stop();
    }
  }
};

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner),
      Interval([this] { return impl_->interval; },
               [this](const unsigned& interval) {
                 if (interval == impl_->interval) return;
                 impl_->interval = interval;
                 impl_->Update();
               }),
      Enabled([this] { return impl_->enabled; },
              [this](const bool& enabled) {
                if (enabled == impl_->enabled) return;
                impl_->enabled = enabled;
                impl_->Update();
              }) {
  EnsureQtApplication();
  impl_ = std::make_unique<Impl>();
  QObject::connect(&impl_->timer, &QTimer::timeout, &impl_->timer, [this] {
    RunHandler(this, [this] {
      if (OnTimer) OnTimer(this);
    });
  });
  impl_->Update();
}

TTimer::~TTimer() = default;
