#pragma once

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <optional>

// Reads written videos back with FFmpeg's own command-line tools, independently of the code that wrote them.
namespace VideoReadback {

struct StreamFacts {
    QString codec;
    QString pixelFormat;
    int width = 0;
    int height = 0;
    QString frameRate;
    int frameCount = -1;
};

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// The first video stream, with its frames counted by decoding them.
inline std::optional<StreamFacts> probe(const QString& path)
{
    const QByteArray output =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames", "-of", "json", path});
    const QJsonArray streams = QJsonDocument::fromJson(output).object().value("streams").toArray();
    if (streams.isEmpty()) {
        return std::nullopt;
    }
    const QJsonObject stream = streams.first().toObject();
    return StreamFacts{
        .codec = stream.value("codec_name").toString(),
        .pixelFormat = stream.value("pix_fmt").toString(),
        .width = stream.value("width").toInt(),
        .height = stream.value("height").toInt(),
        .frameRate = stream.value("r_frame_rate").toString(),
        .frameCount = stream.value("nb_read_frames").toString().toInt(),
    };
}

// One decoded frame as RGB; null when the video has no such frame.
inline QImage frame(const QString& path, int index, QSize size)
{
    const QByteArray pixels =
        run("ffmpeg", {"-v", "error", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(index), "-vsync",
                       "passthrough", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (pixels.size() != size.width() * size.height() * 3) {
        return {};
    }
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(), size.width() * 3,
                  QImage::Format_RGB888)
        .copy();
}

// The four-letter types of the file's top-level boxes, in file order.
inline QStringList topLevelBoxes(const QString& path)
{
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly)) {
        return boxes;
    }
    while (!file.atEnd()) {
        const qint64 boxStart = file.pos();
        const QByteArray header = file.read(8);
        if (header.size() < 8) {
            break;
        }
        const auto bigEndian = [](const QByteArray& bytes) {
            quint64 value = 0;
            for (const char byte : bytes) {
                value = (value << 8) | uchar(byte);
            }
            return value;
        };
        boxes.append(QString::fromLatin1(header.mid(4, 4)));
        // A size of 1 means a 64-bit size follows the type.
        quint64 size = bigEndian(header.left(4));
        if (size == 1) {
            size = bigEndian(file.read(8));
        }
        if (size < 8 || !file.seek(boxStart + qint64(size))) {
            break;
        }
    }
    return boxes;
}

} // namespace VideoReadback
