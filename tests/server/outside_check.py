"""What the checks of korvella-server from the outside share: counting checks, a TLS line connection, and the
server program itself in a fresh data folder of its own.

Like the checks that use it, it knows only the wire protocol the client relies on and the program's command
line; it shares no code with the server. Lines go out ending CR LF; lines come back ending LF (a CR before
the LF is dropped). The server listens on a free port of 127.0.0.1 and is trusted through its folder's
ca.pem alone, with the host name checked.
"""
import faulthandler
import os
import signal
import socket
import ssl
import subprocess
import time

TIMEOUT = 10.0
PASSWORD = "s3cret pass"

failures = []
counted = 0
# Print every check, not only the failures.
show_passes = False


def check(condition, what):
    """Records one check; prints it when it fails (or always, with show_passes). Gives the condition back."""
    global counted
    counted += 1
    if show_passes or not condition:
        print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


def summary():
    """Prints the count and gives the exit status: 0 when every check passed."""
    print("%d checks, %d failed" % (counted, len(failures)))
    return 1 if failures else 0


def watchdog(default_limit=150):
    """Whatever hangs, the run ends with the stack of where it stood (and its finally blocks still stop the
    server): after KORVELLA_CHECK_LIMIT seconds, or default_limit."""
    limit = int(os.environ.get("KORVELLA_CHECK_LIMIT", str(default_limit)))
    faulthandler.dump_traceback_later(limit, exit=False)

    def give_up(signum, frame):
        raise SystemExit("no progress for %d seconds" % limit)

    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(limit + 1)


class Connection:
    def __init__(self, port, cafile, host="localhost", encoding="ascii"):
        context = ssl.create_default_context(ssl.Purpose.SERVER_AUTH, cafile=cafile)
        raw = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        self.sock = context.wrap_socket(raw, server_hostname=host)
        self.encoding = encoding
        self.pending = b""

    def send(self, line):
        self.sock.sendall(line.encode(self.encoding) + b"\r\n")

    def send_raw(self, data):
        self.sock.sendall(data)

    def read(self):
        while b"\n" not in self.pending:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("server closed the connection")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.rstrip(b"\r").decode(self.encoding)

    def ask(self, line):
        self.send(line)
        return self.read()

    def closed_by_server(self):
        """True when the server ends the connection within the time limit."""
        try:
            while True:
                if not self.sock.recv(65536):
                    return True
        except (ssl.SSLError, ConnectionError):
            return True
        except socket.timeout:
            return False

    def drop(self):
        try:
            self.sock.close()
        except OSError:
            pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_tool(program, *args, stdin=None, env=None):
    """Runs one of the program's commands to its end; stops the check when it fails."""
    result = subprocess.run([program, *args], input=stdin, capture_output=True, text=True, env=env, timeout=60)
    if result.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(args), result.stderr))
    return result.stdout


class ServerUnderTest:
    """`korvella-server run` on a data folder made by its own `init`. Its log goes to server.log in the folder.

        with ServerUnderTest(program, data) as server:   # started and listening; killed at the end
            server.add_account(...)  # before `with`, or while it runs
    """

    def __init__(self, program, data):
        self.program, self.data = program, data
        self.cafile = os.path.join(data, "ca.pem")
        self.port = free_port()
        self.process = None
        self.log = None
        run_tool(program, "init", "--dir", data)

    def add_account(self, name, balance, password=PASSWORD):
        run_tool(self.program, "add-account", "--dir", self.data, name, "-", balance, stdin=password + "\n")

    def command(self):
        return [self.program, "run", "--dir", self.data, "--port", str(self.port), "--bind", "127.0.0.1"]

    def start(self):
        if self.log is None:
            self.log = open(os.path.join(self.data, "server.log"), "w")
        self.process = subprocess.Popen(self.command(), stderr=self.log)
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.log.flush()
        with open(os.path.join(self.data, "server.log")) as text:
            raise SystemExit("server did not start listening:\n" + text.read())

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
        if self.process is not None:
            self.process.wait()

    def kill_and_restart(self):
        """A crash: SIGKILL, then a new process on the same folder and port."""
        self.kill()
        self.start()

    def stop(self):
        """SIGTERM; gives the exit status, or None when the server did not stop in time."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *unused):
        self.kill()
        if self.log is not None:
            self.log.close()
        return False
