// Owned components and the string list interface.
#include "platform/vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  // Each component removes itself from this list as it is destroyed.
  while (!components_.empty()) delete components_.back();
}

TStrings::TStrings() : Count([this] { return GetCount(); }), Strings(this) {}
