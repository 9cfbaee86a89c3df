/*
 * Checks a mail server's certificate chain with GnuTLS and describes single certificates for the
 * user. verify accepts at once a chain whose first certificate matches the fingerprint the user
 * trusted. Otherwise it imports every DER certificate and builds a trust list from the system
 * store plus the optional PEM file. It then verifies the chain for the typed host name and the TLS
 * server purpose, turning the status bits into one sentence. The two structs below release their
 * GnuTLS handles on every return path.
 */
#include "mail/store/CertificateCheck.h"

#include <QCryptographicHash>
#include <QFile>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

struct TrustList
{
    gnutls_x509_trust_list_t list = nullptr;
    // Deinit with 1 also frees the authority certificates loaded into the list.
    ~TrustList()
    {
        if (list)
            gnutls_x509_trust_list_deinit(list, 1);
    }
};

struct Certificates
{
    // Each handle is added as soon as it is initialised, before import, so one that fails to
    // import is still freed.
    std::vector<gnutls_x509_crt_t> certs;
    ~Certificates()
    {
        for (gnutls_x509_crt_t cert : certs)
            gnutls_x509_crt_deinit(cert);
    }
};

} // namespace

CertificateCheck::CertificateCheck(const QString &extraAuthorities)
    : m_extraAuthorities(extraAuthorities)
{
}

QByteArray CertificateCheck::fingerprint(const QByteArray &der)
{
    // SHA-256 over the exact DER bytes, as 64 lower-case hex characters. verify compares these
    // strings exactly, so a stored fingerprint must use the same case.
    return QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex();
}

QString CertificateCheck::readable(const QByteArray &fingerprint)
{
    // Goes back to bytes only to insert separators: "ab12cd" becomes "AB:12:CD".
    return QString::fromLatin1(QByteArray::fromHex(fingerprint).toHex(':').toUpper());
}

CertificateCheck::Details CertificateCheck::details(const QByteArray &der)
{
    Details details;
    gnutls_x509_crt_t cert = nullptr;
    // On any failure the Details come back default, with an empty fingerprint, and that is how a
    // caller tells that der held no certificate.
    if (gnutls_x509_crt_init(&cert) < 0)
        return details;
    const std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, void (*)(gnutls_x509_crt_t)> owner(
        cert, gnutls_x509_crt_deinit);
    gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(der.constData())),
                         static_cast<unsigned int>(der.size())};
    if (gnutls_x509_crt_import(cert, &datum, GNUTLS_X509_FMT_DER) < 0)
        return details;
    // Reads one distinguished name as text. GnuTLS allocates the text, so it is freed after being
    // copied, and a failed read gives an empty string.
    const auto name = [cert](int (*get)(gnutls_x509_crt_t, gnutls_datum_t *)) {
        gnutls_datum_t text{nullptr, 0};
        if (get(cert, &text) < 0)
            return QString();
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(text.data), int(text.size));
        gnutls_free(text.data);
        return value;
    };
    details.subject = name(gnutls_x509_crt_get_dn2);
    details.issuer = name(gnutls_x509_crt_get_issuer_dn2);
    // GnuTLS gives both bounds as seconds since the epoch.
    details.validFrom = QDateTime::fromSecsSinceEpoch(qint64(gnutls_x509_crt_get_activation_time(cert)));
    details.validTo = QDateTime::fromSecsSinceEpoch(qint64(gnutls_x509_crt_get_expiration_time(cert)));
    details.fingerprint = fingerprint(der);
    return details;
}

QString CertificateCheck::verify(const QList<QByteArray> &chain, const QString &host, const QByteArray &trusted) const
{
    if (chain.isEmpty())
        return QStringLiteral("The server sent no certificate.");
    // Exactly the certificate the user trusted for this account, and no other.
    if (!trusted.isEmpty() && fingerprint(chain.constFirst()) == trusted)
        return QString();

    Certificates certificates;
    for (const QByteArray &der : chain) {
        gnutls_x509_crt_t cert = nullptr;
        if (gnutls_x509_crt_init(&cert) < 0)
            return QStringLiteral("The server's certificate could not be read.");
        certificates.certs.push_back(cert);
        gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(der.constData())),
                             static_cast<unsigned int>(der.size())};
        if (gnutls_x509_crt_import(cert, &datum, GNUTLS_X509_FMT_DER) < 0)
            return QStringLiteral("The server's certificate could not be read.");
    }

    TrustList trust;
    if (gnutls_x509_trust_list_init(&trust.list, 0) < 0)
        return QStringLiteral("The system's trusted authorities could not be loaded.");
    // Each call returns how many authorities it added, or a negative error. The check goes on when
    // either source added at least one.
    const int system = gnutls_x509_trust_list_add_system_trust(trust.list, 0, 0);
    int extra = 0;
    if (!m_extraAuthorities.isEmpty())
        extra = gnutls_x509_trust_list_add_trust_file(trust.list, QFile::encodeName(m_extraAuthorities).constData(),
                                                       nullptr, GNUTLS_X509_FMT_PEM, 0, 0);
    if (system <= 0 && extra <= 0)
        return QStringLiteral("The system's trusted authorities could not be loaded.");

    // The name the user typed, never one the connection looked up: a reverse lookup
    // of an address is in the hands of whoever answers it.
    const QByteArray hostName = host.trimmed().toUtf8();
    // A size of 0 marks each datum as a NUL-terminated string. hostName's data is NUL-terminated
    // and lives until the call returns.
    gnutls_typed_vdata_st purpose[2] = {
        {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char *>(const_cast<char *>(hostName.constData())), 0},
        {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char *>(const_cast<char *>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
    };
    unsigned int status = 0;
    // The chain is passed in the server's order, leaf first. result says whether the check could
    // run, and status says what it found, with zero meaning valid.
    const int result = gnutls_x509_trust_list_verify_crt2(trust.list, certificates.certs.data(),
                                                          static_cast<unsigned int>(certificates.certs.size()),
                                                          purpose, 2, 0, &status, nullptr);
    if (result < 0)
        return QStringLiteral("The server's certificate could not be checked.");
    if (status == 0)
        return QString();
    // The bits are tested in this order and only the first match is reported. For example, an
    // expired certificate from an unknown authority is reported as unsigned.
    if (status & (GNUTLS_CERT_SIGNER_NOT_FOUND | GNUTLS_CERT_SIGNER_NOT_CA))
        return QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    if (status & GNUTLS_CERT_EXPIRED)
        return QStringLiteral("The server's certificate has expired.");
    if (status & GNUTLS_CERT_NOT_ACTIVATED)
        return QStringLiteral("The server's certificate is not valid yet.");
    if (status & GNUTLS_CERT_REVOKED)
        return QStringLiteral("The server's certificate has been revoked.");
    if (status & GNUTLS_CERT_UNEXPECTED_OWNER)
        return QStringLiteral("The server's certificate was issued for another host name than %1.").arg(host.trimmed());
    if (status & GNUTLS_CERT_INSECURE_ALGORITHM)
        return QStringLiteral("The server's certificate is signed with an insecure algorithm.");
    if (status & GNUTLS_CERT_PURPOSE_MISMATCH)
        return QStringLiteral("The server's certificate is not meant for a server.");
    // Reached when the only bits set are ones not tested above.
    return QStringLiteral("The server's certificate is not valid.");
}
