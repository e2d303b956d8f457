// The world editor's main window: the game's view in the middle, the module tree, the property
// table and the console in docks around it, the tool bar and menus that drive the game's editor
// mode, and the status bar with the game's state. It starts the game, holds it through the link
// and reacts to every block the game sends.
#pragma once

#include "link/GameLink.h"
#include "model/EditorCommands.h"
#include "model/EntityProperties.h"
#include "model/ModuleTree.h"
#include "model/WorldChanges.h"
#include "ui/GameProcess.h"

#include <QMainWindow>
#include <QMap>
#include <QStringList>

class ConsolePanel;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class ViewPanel;

struct EditorOptions
{
    QString gameProgram;   // the game to start
    QString dataFolder;    // its data folder ("Data"), where the worlds lie
    QString workingFolder; // the folder the game runs in
    QStringList gameArguments;
    QString firstWorld;    // the world opened at the first start; empty: the last one, else field_01
};

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const EditorOptions& options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Listens and starts the game; false (with a message box shown) when the link cannot listen.
    bool startEditing();

    QString currentWorld() const { return worldName; }
    bool isWorldChanged() const { return worldChanged; }
    QAction* action(const QString& objectName) const;
    // Saves under a name without asking (the name checked as Save as checks it); false when refused.
    bool saveWorldAs(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildDocks();
    void restoreLayout();
    void sendLine(const QString& line);

    // What the game sends.
    void onBlock(const GameBlock& block);
    void onGameConnected();
    void onGameDisconnected();
    void onGameEnded(const QString& reason, bool crashed);
    void onGameStarted();
    void showTree(const QByteArray& payload);
    void showProperties(const QByteArray& payload);
    void showEntityTypes(const QByteArray& payload);
    void onConsoleLine(const QString& line);
    // Checks the tool bar's actions for a typed line that sets the edit or the function mode.
    void followTypedLine(const QString& line);

    // What the designer does.
    void onTreeClicked(QTreeWidgetItem* item);
    void onPropertyEdited(QTableWidgetItem* item);
    void onCreateParamsChanged();
    void openWorld();
    void saveWorld();
    void saveWorldAsAsked();
    void saveViewPicture();
    void restartGame();
    void sendEditorState();
    void loadWorld(const QString& name);
    // What the world's file holds now, for telling later changes from it.
    void rememberWorldFile(const QString& name);
    // Asks whether changes may be dropped; true when they may (or there are none).
    bool mayDropChanges(const QString& question);
    void setStatus(const QString& text);
    void giveFocusToEditor();

    EditorOptions options;
    GameLink link;
    GameProcess* game;
    ViewPanel* view = nullptr;
    QTreeWidget* tree = nullptr;
    QTableWidget* properties = nullptr;
    ConsolePanel* console = nullptr;
    QLabel* status = nullptr;
    QComboBox* createClass = nullptr;
    QLineEdit* createName = nullptr;
    QAction* playAction = nullptr;
    QAction* editAction = nullptr;
    QActionGroup* modeGroup = nullptr;
    QMap<QString, QAction*> switchActions; // by property name
    QTimer* keepTimer = nullptr;

    QVector<TreeEntry> treeEntries;
    QVector<PropertyGroup> groups;
    WorldChanges changes;
    QStringList materials;
    QString worldName;
    QString pendingSave;
    bool worldChanged = false;
    bool fillingTable = false;
    bool treeWithSubObjects = false; // the switch as it was when the tree came
    bool gameStarted = false; // "start" came from the running game
    bool closing = false;
};
