#include "documents/ObjAnHtm.h"

#include <QSaveFile>

namespace tv::documents {

QString ObjAnHtmText()
{
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" bgcolor=\"#C0C0C0\">\r\n"
        "<tr><td width=\"65%\"><b><font size=\"2\">Material</font></b></td>"
        "<td width=\"20%\"><b><font size=\"2\">Quantity</font></b></td>"
        "<td><b><font size=\"2\">Cat. number</font></b></td></tr>\r\n");
    const QString cell = QStringLiteral("<font size=\"4\"></font>&nbsp;");
    for (int i = 0; i < 4; ++i)
        html += QStringLiteral("<tr><td width=\"70%\" bgcolor=\"#FFFFFF\">%1</td>"
                               "<td width=\"20%\" bgcolor=\"#FFFFFF\">%1</td>"
                               "<td bgcolor=\"#FFFFFF\">%1</td></tr>\r\n")
                    .arg(cell);
    html += QStringLiteral("</table>\r\n");
    return html;
}

bool BuildObjAnHtm(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ObjAnHtmText().toUtf8());
    return file.commit();
}

} // namespace tv::documents
