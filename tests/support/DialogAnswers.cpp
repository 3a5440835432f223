#include "tests/support/DialogAnswers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <deque>

namespace {

// Chooses `file` in the dialog by typing its whole path into the name box,
// as the engineer may: the dialog takes a file of another folder picked in
// its list only in its own time, as it changes to that folder. The file the
// dialog opened on stays picked in its list beside the typed one unless the
// name box has the keyboard, which a window offscreen may not yet have: it
// is let go first, so that the typed file is the one chosen.
bool Chosen(QFileDialog* files, const std::string& file) {
  auto* name = files->findChild<QLineEdit*>("fileNameEdit");
  auto* list = files->findChild<QAbstractItemView*>("listView");
  if (name == nullptr) return false;
  if (list != nullptr) list->clearSelection();
  name->setText(QString::fromStdString(file));
  return files->selectedFiles().value(0).toStdString() == file;
}

}  // namespace

struct DialogAnswers::Impl {
  std::deque<DialogAnswer> answers;
  std::vector<SeenDialog> seen;
  QTimer timer;
  QPointer<QWidget> answered;
  int looks = 0;

  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog == answered || answers.empty()) return;
    const DialogAnswer answer = answers.front();
    SeenDialog seenDialog;
    seenDialog.title = dialog->windowTitle().toStdString();
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
      seenDialog.fileDialog = true;
      seenDialog.lines.push_back(files->directory().absolutePath().toStdString());
      // A file that the dialog does not name as asked is tried again on the
      // next look, for a second at most; then the dialog is accepted as it is.
      if (!answer.file.empty() && !Chosen(files, answer.file) && ++looks < 50) return;
      looks = 0;
      answered = dialog;
      answers.pop_front();
      seen.push_back(seenDialog);
      if (answer.file.empty()) {
        files->reject();
        return;
      }
      // Accepted as its own button accepts, through the dialog it is.
      static_cast<QDialog*>(files)->accept();
      return;
    }
    answered = dialog;
    answers.pop_front();
    // The window's parts in the order they were laid out.
    for (QObject* child : dialog->children()) {
      if (auto* label = qobject_cast<QLabel*>(child))
        seenDialog.lines.push_back(label->text().toStdString());
      if (auto* tree = qobject_cast<QTreeWidget*>(child)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
          QStringList cells;
          for (int column = 0; column < tree->columnCount(); ++column)
            cells << tree->topLevelItem(i)->text(column);
          seenDialog.lines.push_back(cells.join(QLatin1Char('\t')).toStdString());
        }
      }
    }
    seen.push_back(seenDialog);
    if (answer.ok)
      dialog->accept();
    else
      dialog->reject();
  }
};

DialogAnswers::DialogAnswers() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(20);
  QObject::connect(&impl_->timer, &QTimer::timeout, [impl = impl_.get()] { impl->Look(); });
  impl_->timer.start();
}

DialogAnswers::~DialogAnswers() = default;

void DialogAnswers::Add(DialogAnswer answer) { impl_->answers.push_back(std::move(answer)); }

const std::vector<SeenDialog>& DialogAnswers::Seen() const { return impl_->seen; }

size_t DialogAnswers::Unused() const { return impl_->answers.size(); }
