// The base classes: objects, owned components, string lists, notify events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Property.h"
#include "platform/vcl/SysUtils.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

typedef std::function<void(TObject* Sender)> TNotifyEvent;
typedef std::function<void(TObject* Sender, char& Key)> TKeyPressEvent;

// A component is destroyed with its owner: the owner deletes the components
// it owns, last created first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* GetOwner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[index]; }

  String Name;

 protected:
  // Destroys the owned components now, last created first, as the owner's
  // destructor would.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

// A list of texts. Controls give their own lists (a memo's lines, a radio
// group's items) through this interface.
class TStrings : public TObject {
 public:
  TStrings();

  virtual int GetCount() const = 0;
  virtual String Get(int index) const = 0;
  virtual void Add(const String& text) = 0;
  virtual void Clear() = 0;
  // Between these, a list may gather its changes and show them at once at
  // the end; many lines added in one go then cost one repaint.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

  // Reads as `Lines->Count` and `Lines->Strings[i]`.
  Property<int> Count;
  class Indexer {
   public:
    explicit Indexer(const TStrings* owner) : owner_(owner) {}
    String operator[](int index) const { return owner_->Get(index); }

   private:
    const TStrings* owner_;
  };
  Indexer Strings;
  String operator[](int index) const { return Get(index); }
};

class TStringList : public TStrings {
 public:
  int GetCount() const override { return static_cast<int>(items_.size()); }
  String Get(int index) const override { return items_.at(index); }
  void Add(const String& text) override { items_.push_back(text); }
  void Clear() override { items_.clear(); }

 private:
  std::vector<String> items_;
};
