// The standard dialogs on Qt: the file dialogs are Qt's own, not the
// desktop's, so that they look and behave alike wherever the program runs;
// the list window is a QDialog with a label, a tree view of rows and a
// button box.
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtApplication.h"
#include "platform/vcl/QtText.h"

namespace {

QString FromFileSystem(const String& name) { return QFile::decodeName(name.c_str()); }

String ToFileSystem(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return String(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// "Setting files (*.conf)|*.conf|All files (*)|*" as Qt's name filters.
QStringList NameFilters(const String& filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString name = parts[i];
    // The name shows its patterns already, or gets them.
    if (!name.contains(QLatin1Char('(')))
      name += QStringLiteral(" (") + patterns + QLatin1Char(')');
    filters << name;
  }
  return filters;
}

// Icons and type names from what a directory entry is, never from what it
// holds. Qt's own provider guesses a file's type by reading it, and that
// open blocks on a FIFO without a writer: a FIFO, or a file that another
// program swaps for one, would hold the window for good. The dialog opens
// no file; the program opens the one chosen.
class NameOnlyIcons : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }

  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
  }
};

QWidget* MainWindowWidget() {
  TForm* form = Application != nullptr ? Application->MainForm() : nullptr;
  return form != nullptr ? form->Widget() : nullptr;
}

// The list window: Ctrl+C anywhere in it copies all it says.
class ListWindow : public QDialog {
 public:
  ListWindow(QWidget* parent, QString copied) : QDialog(parent), copied_(std::move(copied)) {}

  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(copied_);
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  QString copied_;
};

// The rows: Ctrl+C gives the whole window's text, not the current cell's.
class RowView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      event->ignore();  // on to the window
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
};

QString TabbedLine(const std::vector<String>& cells) {
  QStringList texts;
  for (const String& cell : cells) texts << ToQt(cell);
  return texts.join(QLatin1Char('\t'));
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
  EnsureQtApplication();
  NameOnlyIcons icons;  // outlives the dialog, which uses it to the end
  QFileDialog dialog(MainWindowWidget(), ToQt(Title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(ForSaving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(ForSaving() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(Filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!DefaultExt.IsEmpty()) dialog.setDefaultSuffix(ToQt(DefaultExt));
  dialog.setDirectory(InitialDir.IsEmpty() ? QDir::currentPath() : FromFileSystem(InitialDir));
  if (!FileName.IsEmpty()) dialog.selectFile(FromFileSystem(FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = ToFileSystem(dialog.selectedFiles().front());
  return true;
}

TListDialog::TListDialog(TComponent* AOwner) : TComponent(AOwner) {}

TListDialog::~TListDialog() = default;

int TListDialog::ShowModal() {
  EnsureQtApplication();
  QStringList copied;
  if (!Text.IsEmpty()) copied << ToQt(Text);
  if (!Columns.empty() && !Rows.empty()) copied << TabbedLine(Columns);
  for (const auto& row : Rows) copied << TabbedLine(row);
  if (!Question.IsEmpty()) copied << ToQt(Question);

  ListWindow window(MainWindowWidget(), copied.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  window.setWindowTitle(ToQt(Caption));
  auto* layout = new QVBoxLayout(&window);
  if (!Text.IsEmpty()) {
    auto* text = new QLabel(ToQt(Text), &window);
    text->setWordWrap(true);
    layout->addWidget(text);
  }
  if (!Rows.empty()) {
    auto* rows = new RowView(&window);
    rows->setRootIsDecorated(false);
    rows->setSelectionMode(QAbstractItemView::NoSelection);
    rows->setFocusPolicy(Qt::NoFocus);
    int columnCount = static_cast<int>(Columns.size());
    for (const auto& row : Rows) columnCount = std::max(columnCount, static_cast<int>(row.size()));
    rows->setColumnCount(columnCount);
    if (Columns.empty()) {
      rows->setHeaderHidden(true);
    } else {
      QStringList headings;
      for (const String& heading : Columns) headings << ToQt(heading);
      rows->setHeaderLabels(headings);
    }
    for (const auto& row : Rows) {
      QStringList cells;
      for (const String& cell : row) cells << ToQt(cell);
      new QTreeWidgetItem(rows, cells);
    }
    for (int column = 0; column < columnCount; ++column) rows->resizeColumnToContents(column);
    // Tall enough for every row up to a dozen (more scroll), wide enough for
    // every cell.
    const int rowHeight = rows->sizeHintForRow(0) > 0 ? rows->sizeHintForRow(0) : 18;
    const int shown = std::min(static_cast<int>(Rows.size()), 12);
    const int header = rows->isHeaderHidden() ? 0 : rows->header()->sizeHint().height();
    rows->setFixedHeight(header + rowHeight * shown + 2 * rows->frameWidth() + 4);
    int width = 2 * rows->frameWidth() + 8;
    for (int column = 0; column < columnCount; ++column) width += rows->columnWidth(column) + 8;
    rows->setMinimumWidth(std::min(width, 900));
    layout->addWidget(rows);
  }
  if (!Question.IsEmpty()) layout->addWidget(new QLabel(ToQt(Question), &window));
  auto* buttons =
      new QDialogButtonBox(Buttons == mbOKCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                 : QDialogButtonBox::Ok,
                           &window);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  ok->setFocus();
  layout->addWidget(buttons);
  window.setMinimumWidth(320);
  return window.exec() == QDialog::Accepted ? mrOk : mrCancel;
}
