#pragma once

class PersistentScreen;
class QWidget;
struct CardPrintValues;
struct HelpTopic;

// The persistent screens, which live from start-up to the end and are only shown and hidden.
enum class ScreenId {
    Password,
    Launcher,
    PasswordChange,
    Register,
    ProductsInterval,
    IndicesMenu,
    EmployeesInterval,
};

// How the screens of different parts of the program meet: typed calls that the application's
// screen registry carries out. A screen never reads or writes another screen's widgets; what
// one screen hands another is a value (a card, a date, a request) or a signal the registry
// connects.
class ScreenLinks {
public:
    virtual ~ScreenLinks() = default;

    // A persistent screen, to show or to move to.
    virtual PersistentScreen* screen(ScreenId id) = 0;

    // Screens opened per use: each is created owned by `owner`, shown modally and destroyed
    // when it closes; the call returns then.
    virtual void openHelp(QWidget* owner, const HelpTopic& topic) = 0;
    // The find screen and the list of customers to recontact put the card chosen in their list
    // on the register, through the register's VisualizzaScheda.
    virtual void openFind(QWidget* owner) = 0;
    virtual void openRecontactList(QWidget* owner) = 0;
    virtual void openTodaysSurveys(QWidget* owner) = 0;
    virtual void openExport(QWidget* owner) = 0;
    virtual void openCardPrint(QWidget* owner, const CardPrintValues& card) = 0;
    virtual void openMaintenance(QWidget* owner) = 0;
};

// The links in force: the application's screen registry, from its creation to its end.
ScreenLinks& links();
void setLinks(ScreenLinks* registry);
