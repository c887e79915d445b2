#pragma once

// The expander's settings dialog: registers the association of ".snippet" with this executable
// and removes it again. It is shown modally and lives until it closes; the association takes
// effect at once, so Ok and Cancel only close it. The association's result is told in a message
// box; an error that a handler raises goes to the application's error box.

#include "expander/engine/ClassFileAssociation.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class TActionList;

namespace Fillora {

class TSettingForm : public QDialog
{
    Q_OBJECT

public:
    // Directories: where the association is kept (tests point it elsewhere).
    explicit TSettingForm(QWidget* Parent = nullptr,
                          TAssociationDirectories Directories = TAssociationDirectories::User());

private:
    void CreateActions();
    void CreateControls();
    void FormCreate();

    void ActionFileAssocAddExecute();
    void ActionFileAssocAddUpdate(QAction* Action);
    void ActionFileAssocDeleteExecute();
    void ActionFileAssocDeleteUpdate(QAction* Action);
    void ActionAlwaysTrueUpdate(QAction* Action);

    TFileAssociation FileAssoc;

    TActionList* ActionList1 = nullptr;
    QAction* ActionFileAssocAdd = nullptr;
    QAction* ActionFileAssocDelete = nullptr;
    QAction* ActionOK = nullptr;
    QAction* ActionCancel = nullptr;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* ButtonFileAssocAdd = nullptr;
    QPushButton* ButtonFileAssocDelete = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
};

} // namespace Fillora
