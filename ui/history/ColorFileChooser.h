#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The file dialog of "打开" and "另存为": a folder's sub-folders and colour files, a name field and the
// one file type. It works on the bytes of names, so a name that is no UTF-8 is listed (shown with
// U+FFFD) and chosen as it is, and a typed name is taken exactly as typed, quotes included.
class ColorFileChooser : public QDialog {
public:
    enum class Mode { Open, Save };

    // Starts in `folder` (bytes; the current folder when empty).
    ColorFileChooser(Mode mode, const std::string& folder, QWidget* parent = nullptr);

    // After acceptance: the chosen file's full path, as bytes.
    const std::string& chosenPath() const { return m_chosenPath; }
    // The folder shown last, as bytes.
    const std::string& folder() const { return m_folder; }

    void accept() override;

private:
    void showFolder(const std::string& folder);
    void pick(QListWidgetItem* item);
    void activate(QListWidgetItem* item);
    std::string typedPath() const;

    QLineEdit* m_folderEdit;
    QListWidget* m_list;
    QLineEdit* m_nameEdit;
    std::string m_folder;
    std::string m_chosenPath;
    // The bytes of the listed file whose name the name field shows, while the user has not edited it.
    std::string m_pickedName;
};
