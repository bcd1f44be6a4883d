# A request about a document whose analysis is not made yet waits for it:
# with a long debounce, the pulled diagnostics after a change wait, and
# $/cancelRequest answers them with -32800. A cancel of a request that was
# answered already, or never made, does nothing. Shutdown cancels what
# still waits.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"initializationOptions":{"debounceMs":600000}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,"text":"<A/>"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[{"message":"unknown chunk 'A'","*":"*"}]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"kind":"full","items":[{"message":"unknown chunk 'A'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":99}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[{"text":"<B/>"}]}}
--> {"jsonrpc":"2.0","id":"pull","method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":"pull"}}
<-- {"jsonrpc":"2.0","id":"pull","error":{"code":-32800,"message":"the request was cancelled"}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
