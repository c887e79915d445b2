#pragma once

// The viewer's only main window; it owns everything the viewer holds in memory and lives
// as long as the program.

#include <QMainWindow>
#include <memory>

class TSetting;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

private:
    void FormCreate();
    void LoadSetting();
    void SetTitleFromVersionInfo();

    std::unique_ptr<TSetting> FSetting;
};
