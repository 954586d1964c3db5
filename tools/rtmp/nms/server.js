// The local RTMP server that keeps each stream's last group of pictures, so a joining player starts at
// once, and serves the streams as live HTTP-FLV too: http://127.0.0.1:HTTP_PORT/APP/NAME.flv.
//
//   node server.js RUN_DIR [RTMP_PORT HTTP_PORT]
//
// A port of 0 (or none given) is a free one that the system picks as the server binds it. Once both ports
// listen, the server reports them: "rtmp=PORT" and "http=PORT" lines on its standard output, and the same
// lines in RUN_DIR/ports, a file that appears whole only then. A port it cannot listen on ends it with
// status 1 and the reason on its standard error. Listens on loopback only, with no API, no authentication
// and no recording; its store lives under RUN_DIR. SIGTERM or SIGINT stops it.
"use strict";

const fs = require("fs");
const path = require("path");
const [runDir, rtmpArg = "0", httpArg = "0"] = process.argv.slice(2);
const port = (text) => (/^[0-9]+$/.test(text) && Number(text) <= 65535 ? Number(text) : NaN);
const wanted = { rtmp: port(rtmpArg), http: port(httpArg) };
if (!runDir || Number.isNaN(wanted.rtmp) || Number.isNaN(wanted.http)) {
  console.error("usage: node server.js RUN_DIR [RTMP_PORT HTTP_PORT]");
  process.exit(2);
}

const NodeMediaServer = require("node-media-server");
const logger = require("node-media-server/src/core/logger.js");

// The library makes a listener only for a configured port: a placeholder here, the wanted port (0 for a
// free one) before it listens.
const config = {
  bind: "127.0.0.1",
  rtmp: { port: 1 },
  http: { port: 1 },
  store: { path: path.join(runDir, "data") },
  record: { auto: false, path: path.join(runDir, "record") },
};
const server = new NodeMediaServer(config);
// Warnings and errors only: every session would otherwise log a few lines.
logger.level = process.env.NMS_LOG_LEVEL || "warn";
config.rtmp.port = wanted.rtmp;
config.http.port = wanted.http;

const listeners = { rtmp: server.rtmpServer.tcpServer, http: server.httpServer.httpServer };
const bound = {};
// An error before the listener listens ends the server; a later one (a connection that could not be
// accepted) is told and the server goes on.
const failed = (what, error) => {
  if (what in bound) {
    console.error(`start-nms: ${what} on 127.0.0.1:${bound[what]}: ${error.message}`);
    return;
  }
  const reason = error.code === "EADDRINUSE" ? "the port is in use" : error.message;
  console.error(`start-nms: cannot listen for ${what} on 127.0.0.1:${wanted[what]}: ${reason}`);
  process.exit(1);
};
for (const [what, listener] of Object.entries(listeners)) {
  listener.on("error", (error) => failed(what, error));
  listener.once("listening", () => {
    bound[what] = listener.address().port;
    config[what].port = bound[what];
    if (Object.keys(bound).length === Object.keys(listeners).length) report();
  });
}
// The web socket server on the HTTP listener repeats its errors; the listener's own handler has said why.
server.httpServer.wsServer?.on("error", () => {});

function report() {
  const lines = `rtmp=${bound.rtmp}\nhttp=${bound.http}\n`;
  fs.mkdirSync(runDir, { recursive: true });
  const file = path.join(runDir, "ports");
  fs.writeFileSync(file + ".new", lines);
  fs.renameSync(file + ".new", file);
  process.stdout.write(lines);
}

server.run();

let stopping = false;
const stop = () => {
  if (stopping) return;
  stopping = true;
  server.stop().finally(() => process.exit(0));
  setTimeout(() => process.exit(0), 2000).unref();
};
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
