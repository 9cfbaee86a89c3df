#!/usr/bin/python3
"""A real SMTP server for the tests (aiosmtpd), on loopback.

    /usr/bin/python3 smtp_server.py CONFIG.json

CONFIG names the certificates, the users allowed to log in, the recipients to refuse
or to drop the connection on, the size limit and the events file. Listeners:

    starttls  127.0.0.1  STARTTLS offered; AUTH only after it
    tls       127.0.0.1  TLS from the first byte; AUTH offered
    plain     127.0.0.2  no TLS at all, yet AUTH offered in the clear
    othername 127.0.0.3  STARTTLS with a certificate for another host name

Every command verb and every message accepted is appended to the events file as one
JSON line, before the client gets the reply; each message also wakes the reader
with a newline on stdout. Passwords never reach the events file. The server stops
when stdin closes, so it never outlives the test that started it.
"""

import asyncio
import base64
import hmac
import json
import logging
import os
import secrets
import ssl
import sys
import threading

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, auth_mechanism


class Events:
    def __init__(self, path):
        self.file = open(path, "ab")

    def write(self, event):
        self.file.write(json.dumps(event).encode("ascii") + b"\n")
        self.file.flush()
        if event["type"] == "message":
            # The reader waits on stdout; the message is already in the file. A reader
            # that does not run its event loop for long must not stop the server.
            try:
                os.write(sys.stdout.fileno(), b"\n")
            except BlockingIOError:
                pass


def text(value):
    if isinstance(value, bytes):
        return value.decode("utf-8", "replace")
    return value.encode("utf-8", "surrogateescape").decode("utf-8", "replace")


def raw(value):
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    return base64.b64encode(value or b"").decode("ascii")


class Handler:
    def __init__(self, config, events):
        self.users = {}
        for pair in config["users"]:
            user, _, password = pair.partition(":")
            self.users[user] = password
        self.reject = {address.lower() for address in config["rejectRecipients"]}
        self.drop = {address.lower() for address in config["dropOnData"]}
        self.events = events

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.reject:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(address.lower() in self.drop for address in envelope.rcpt_tos):
            # Gone after the last dot, with no reply: as a server that crashed.
            server.transport.abort()
            await asyncio.get_running_loop().create_future()
        self.events.write({
            "type": "message",
            "port": server.port,
            "from": raw(envelope.mail_from),
            "to": [text(address) for address in envelope.rcpt_tos],
            "data": raw(envelope.original_content),
            "user": getattr(session, "user", ""),
            "mechanism": getattr(session, "mechanism", ""),
            "tls": server.encrypted(),
        })
        return "250 OK"

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        user = text(auth_data.login)
        password = self.users.get(user)
        if password is None or not hmac.compare_digest(password.encode("utf-8"), auth_data.password):
            return AuthResult(success=False, handled=False)
        return self.logged_in(session, user, mechanism)

    @staticmethod
    def logged_in(session, user, mechanism):
        session.user = user
        session.mechanism = mechanism
        return AuthResult(success=True, auth_data=user)


class Server(SMTP):
    # The usual prompts; aiosmtpd's own end in a NUL byte.
    AuthLoginUsernameChallenge = "Username:"
    AuthLoginPasswordChallenge = "Password:"

    def __init__(self, handler, port, **options):
        super().__init__(handler, authenticator=handler.authenticate, hostname="kavimo.test",
                         ident="Kavimo test SMTP", **options)
        self.handler = handler
        self.port = port
        # Log each command as it comes, whatever its arguments.
        for verb, method in list(self._smtp_methods.items()):
            self._smtp_methods[verb] = self.logged(verb, method)

    def encrypted(self):
        return self.transport is not None and self.transport.get_extra_info("ssl_object") is not None

    def logged(self, verb, method):
        async def run(arg):
            event = {"type": "command", "port": self.port, "verb": verb, "tls": self.encrypted()}
            if verb == "AUTH" and arg:
                event["mechanism"] = arg.split()[0].upper()
            self.handler.events.write(event)
            await method(arg)
        return run

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM_MD5(self, _, args):
        if len(args) != 1:
            await self.push("501 5.5.2 No initial response for CRAM-MD5")
            return AuthResult(success=False, handled=True)
        challenge = f"<{secrets.token_hex(8)}@kavimo.test>".encode("ascii")
        response = await self.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=True)
        user, _, digest = response.decode("utf-8", "replace").rpartition(" ")
        password = self.handler.users.get(user)
        if password is None:
            return AuthResult(success=False, handled=False)
        expected = hmac.new(password.encode("utf-8"), challenge, "md5").hexdigest()
        if not hmac.compare_digest(expected, digest.lower()):
            return AuthResult(success=False, handled=False)
        return Handler.logged_in(self.session, user, "CRAM-MD5")


def context(certificate, key):
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(certificate, key)
    return tls


async def serve(config):
    events = Events(config["events"])
    handler = Handler(config, events)
    common = {"auth_exclude_mechanism": [m for m in ("PLAIN", "LOGIN", "CRAM-MD5")
                                         if m not in config["mechanisms"]]}
    if config["sizeLimit"] > 0:
        common["data_size_limit"] = config["sizeLimit"]
    server_tls = context(config["certificate"], config["key"])
    other_tls = context(config["otherCertificate"], config["otherKey"])
    listeners = {
        "starttls": ("127.0.0.1", None, {"tls_context": server_tls, "auth_require_tls": True}),
        "tls": ("127.0.0.1", server_tls, {"auth_require_tls": False}),
        "plain": ("127.0.0.2", None, {"auth_require_tls": False}),
        "othername": ("127.0.0.3", None, {"tls_context": other_tls, "auth_require_tls": True}),
    }
    loop = asyncio.get_running_loop()
    ports = {}
    servers = []
    for name, (host, implicit, options) in listeners.items():
        holder = {}
        server = await loop.create_server(
            lambda holder=holder, options=options: Server(handler, holder["port"], loop=loop, **options, **common),
            host, 0, ssl=implicit)
        holder["port"] = ports[name] = server.sockets[0].getsockname()[1]
        servers.append(server)
    print("ready " + json.dumps(ports), flush=True)
    os.set_blocking(sys.stdout.fileno(), False)
    stopped = loop.create_future()
    threading.Thread(target=watch_stdin, args=(loop, stopped), daemon=True).start()
    await stopped


def watch_stdin(loop, stopped):
    while sys.stdin.buffer.read(4096):
        pass
    loop.call_soon_threadsafe(lambda: stopped.done() or stopped.set_result(None))


def main():
    # aiosmtpd warns on every login that it sets a field it deprecated.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    with open(sys.argv[1], encoding="utf-8") as file:
        config = json.load(file)
    asyncio.run(serve(config))
    os._exit(0)


if __name__ == "__main__":
    main()
