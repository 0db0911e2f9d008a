#pragma once

#include "app/HelpTopics.h"
#include "app/frmInfo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help screen: one topic and the link to the PDF user guide.
class TfrmGuida : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* owner = nullptr);

    Picture* imgLogo;
    QLabel* lblTitolo;
    QPlainTextEdit* txtGuida;
    ClickablePicture* imgPDF;
    LinkLabel* lnkWeb;
    QPushButton* btnChiudi;

public slots:
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Opens the help screen per use with a topic, owned by the calling screen.
void openHelp(QWidget* owner, const HelpTopic& topic);
