#pragma once

#include "core/help/HelpTopics.h"
#include "ui/screens/shell/frmInfo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help screen: one topic and the link to the PDF user guide.
class TfrmGuida : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* owner = nullptr);

    // Shows the topic's title and text.
    void showTopic(const HelpTopic& topic);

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
