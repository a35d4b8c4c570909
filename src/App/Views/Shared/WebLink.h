#pragma once

#include <QLabel>
#include <QString>

namespace hoardwell {

// A text in the accent colour that opens a web address when clicked. Only absolute http and
// https addresses with a host are ever opened; the text is shown literally.
class WebLink : public QLabel {
    Q_OBJECT
public:
    explicit WebLink(QWidget* parent = nullptr);

    void setLink(const QString& text, const QString& address);
    const QString& address() const { return address_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString address_;
};

}  // namespace hoardwell
