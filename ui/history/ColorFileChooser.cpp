/*
 * Lets the user browse folders and choose a colour file, with the result left in m_chosenPath.
 * showFolder fills the list and sets m_folder, against which relative names are resolved. A
 * clicked file is remembered in m_pickedName by its exact bytes, because the text shown for it may
 * differ; typing in the name field drops that memory. accept either moves into a folder or stores
 * the path and closes the dialog.
 */
#include "ui/history/ColorFileChooser.h"

#include "core/history/ColorFile.h"
#include "core/util/AsciiText.h"
#include "core/util/FolderListing.h"
#include "widgets/UiText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

// Holds the name as raw bytes, so that a path can be built even from a name whose display text
// does not convert back to it.
constexpr int NameRole = Qt::UserRole;
constexpr int IsFolderRole = Qt::UserRole + 1;

bool isFolder(const std::string& path)
{
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // examined counts as none.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string joined(const std::string& folder, const std::string& name)
{
    // An absolute name replaces the folder: "/home/a" with "/tmp/b" gives "/tmp/b". Otherwise one
    // slash separates the two, so "/" with "b" gives "/b" and "/home/a" with "b" gives
    // "/home/a/b".
    if (!name.empty() && name.front() == '/')
        return name;
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder)
{
    // The path is worked out as text, without looking at the disk: "/a/b" gives "/a", "/a" gives
    // "/", and "/" stays "/".
    const std::filesystem::path parent = std::filesystem::path(folder).lexically_normal().parent_path();
    const std::string text = parent.empty() ? std::string("/") : parent.string();
    return text.size() > 1 && text.ends_with('/') ? text.substr(0, text.size() - 1) : text;
}

bool isColorFileName(const std::string& name)
{
    const std::string suffix = std::string(".") + std::string(ColorFile::Extension);
    // The name must be longer than the suffix, so a bare extension is no colour file. The test
    // also keeps the subtraction in substr from wrapping below zero.
    return name.size() > suffix.size()
        && Chromapick::equalsIgnoringAsciiCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

QString itemText(const Chromapick::FolderEntry& entry)
{
    const QString shown = UiText::fileNameForDisplay(UiText::fromFileName(entry.name));
    return entry.isFolder ? shown + QLatin1Char('/') : shown;
}

} // namespace

ColorFileChooser::ColorFileChooser(Mode mode, const std::string& folder, QWidget* parent)
    : QDialog(parent)
    , m_folderEdit(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_nameEdit(new QLineEdit(this))
{
    const bool save = mode == Mode::Save;
    setObjectName(save ? QStringLiteral("savedlg") : QStringLiteral("opendlg"));
    setWindowTitle(save ? QStringLiteral("另存为") : QStringLiteral("打开"));
    m_folderEdit->setObjectName(QStringLiteral("lookInEdit"));
    m_list->setObjectName(QStringLiteral("listView"));
    m_nameEdit->setObjectName(QStringLiteral("fileNameEdit"));

    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("toParentButton"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(QStringLiteral("上一级"));
    auto* types = new QComboBox(this);
    types->setObjectName(QStringLiteral("fileTypeCombo"));
    types->addItem(UiText::fromUtf8(ColorFile::Filter));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(save ? QStringLiteral("保存") : QStringLiteral("打开"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("查找范围:"), this), 0, 0);
    layout->addWidget(m_folderEdit, 0, 1);
    layout->addWidget(up, 0, 2);
    layout->addWidget(m_list, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("文件名:"), this), 2, 0);
    layout->addWidget(m_nameEdit, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("文件类型:"), this), 3, 0);
    layout->addWidget(types, 3, 1, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 3);
    resize(520, 360);

    connect(buttons, &QDialogButtonBox::accepted, this, &ColorFileChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // m_folder is read at the click, so each press goes up from the folder shown at that moment.
    connect(up, &QToolButton::clicked, this, [this] { showFolder(parentOf(m_folder)); });
    connect(m_folderEdit, &QLineEdit::returnPressed, this, [this] {
        const std::string typed = UiText::toFileName(m_folderEdit->text());
        // A text that names no folder changes nothing.
        if (isFolder(typed))
            showFolder(typed);
    });
    connect(m_list, &QListWidget::itemClicked, this, &ColorFileChooser::pick);
    connect(m_list, &QListWidget::itemActivated, this, &ColorFileChooser::activate);
    // textEdited reports typing only, not setText. That is why pick can fill the field without
    // losing the name it is about to remember, while a single typed character makes the text count
    // again.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { m_pickedName.clear(); });

    std::error_code error;
    showFolder(folder.empty() ? std::filesystem::current_path(error).string() : folder);
    m_nameEdit->setFocus();
}

void ColorFileChooser::showFolder(const std::string& folder)
{
    int error = 0;
    const std::vector<Chromapick::FolderEntry> entries = Chromapick::listFolder(folder, error);
    // The listing is tried before any member changes, so a folder that cannot be read leaves the
    // previous one on show.
    if (error != 0)
        return;
    m_folder = folder;
    m_folderEdit->setText(UiText::fileNameForDisplay(UiText::fromFileName(folder)));
    m_list->clear();
    // The picked name belonged to the old folder. The text in the name field stays, so a name
    // typed for saving carries over to the new folder.
    m_pickedName.clear();
    for (const Chromapick::FolderEntry& entry : entries) {
        // Names with a leading dot are left out, for folders too; other folders are shown whatever
        // their name, files only with the colour file extension.
        if (entry.name.starts_with('.') || (!entry.isFolder && !isColorFileName(entry.name)))
            continue;
        // Passing the list to the constructor appends the item and gives the list ownership; clear
        // deletes it.
        auto* item = new QListWidgetItem(itemText(entry), m_list);
        item->setData(NameRole, QByteArray::fromStdString(entry.name));
        item->setData(IsFolderRole, entry.isFolder);
        item->setIcon(style()->standardIcon(entry.isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    }
}

void ColorFileChooser::pick(QListWidgetItem* item)
{
    // A click on a folder leaves the name field and the remembered file alone.
    if (!item || item->data(IsFolderRole).toBool())
        return;
    m_nameEdit->setText(item->text());
    m_pickedName = item->data(NameRole).toByteArray().toStdString();
}

void ColorFileChooser::activate(QListWidgetItem* item)
{
    if (!item)
        return;
    if (item->data(IsFolderRole).toBool()) {
        // showFolder clears the list and so deletes this item. Its name is copied into the path
        // before the call, and the item must not be used afterwards.
        showFolder(joined(m_folder, item->data(NameRole).toByteArray().toStdString()));
        return;
    }
    // pick must run first, because accept builds the path from what it stores.
    pick(item);
    accept();
}

std::string ColorFileChooser::typedPath() const
{
    // The remembered bytes come before the text, which is only the display form of the same name.
    if (!m_pickedName.empty())
        return joined(m_folder, m_pickedName);
    return joined(m_folder, UiText::toFileName(m_nameEdit->text()));
}

void ColorFileChooser::accept()
{
    // Enter in the folder field moves to that folder; it chooses no file.
    if (m_nameEdit->text().isEmpty() || m_folderEdit->hasFocus())
        return;
    const std::string path = typedPath();
    // A typed folder name opens that folder and keeps the dialog up: "sub" typed in "/home/a"
    // shows "/home/a/sub".
    if (isFolder(path)) {
        showFolder(path);
        m_nameEdit->clear();
        return;
    }
    // The path is stored before the base call, which ends the dialog and signals acceptance, so a
    // receiver can already read it. Whether the file exists is not tested here in either mode.
    m_chosenPath = path;
    QDialog::accept();
}
